#include "audio/decoder.h"
#include "playbacktestsounds.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

struct ReadCase
{
    const char *file;
};

class DecoderReads : public ::testing::TestWithParam<ReadCase>
{};

// Every container gives back the frames espeak-ng wrote, at its rate and channel count,
// with the same sound (the encoded ones within their coding noise).
TEST_P(DecoderReads, FramesRateAndSoundOfTheSpokenSentence)
{
    const QString reference = TestSounds::path(QStringLiteral("sentence.wav"));
    const DecodedSound wav = AudioDecoder::decodeFile(reference);
    ASSERT_TRUE(wav.ok()) << wav.error.toStdString();
    ASSERT_EQ(wav.pcm.frames(), TestSounds::wavFrames(reference));

    const QString file = TestSounds::path(QString::fromLatin1(GetParam().file));
    const DecodedSound decoded = AudioDecoder::decodeFile(file);
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.pcm.sampleRate, 22050);
    EXPECT_EQ(decoded.pcm.channels, 1);
    EXPECT_EQ(decoded.pcm.frames(), wav.pcm.frames());

    // The difference from the original is small beside the signal itself.
    double signal = 0;
    double noise = 0;
    const std::size_t n = std::min(decoded.pcm.samples.size(), wav.pcm.samples.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double s = wav.pcm.samples[i];
        const double d = double(decoded.pcm.samples[i]) - s;
        signal += s * s;
        noise += d * d;
    }
    ASSERT_GT(signal, 0);
    EXPECT_LT(noise / signal, 0.05) << "decoded sound does not match the original";

    // From memory the same as from the file.
    AudioDecoder streamed;
    ASSERT_TRUE(streamed.openMemory(TestSounds::read(file)));
    EXPECT_EQ(streamed.totalFrames(), decoded.pcm.frames());
    std::vector<std::int16_t> samples;
    while (streamed.read(1000, samples) > 0) {
    }
    EXPECT_EQ(samples, decoded.pcm.samples);
}

INSTANTIATE_TEST_SUITE_P(Containers, DecoderReads,
                         ::testing::Values(ReadCase{"sentence.wav"}, ReadCase{"sentence.mp3"},
                                           ReadCase{"sentence.ogg"}, ReadCase{"sentence.flac"}),
                         [](const auto &info) {
                             std::string name = info.param.file;
                             return name.substr(name.find('.') + 1);
                         });

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

QByteArray withoutSync(QByteArray mp3)
{
    for (char &b : mp3)
        if (quint8(b) == 0xFF)
            b = 0;
    return mp3;
}

QByteArray wavHeaderOnly()
{
    PcmBuffer empty;
    return TestSounds::wav(empty);
}

// Damaged input is an error, never a crash, never a sound.
TEST(DecoderDamaged, GivesAnErrorAndNoSound)
{
    const QByteArray mp3 = TestSounds::read(TestSounds::path(QStringLiteral("word.mp3")));
    const QByteArray wav = TestSounds::read(TestSounds::path(QStringLiteral("word.wav")));
    ASSERT_FALSE(mp3.isEmpty());
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", QByteArray(1, '\xff')},
        {"random bytes", randomBytes(64 * 1024, 7)},
        {"more random bytes", randomBytes(5000, 12345)},
        {"text", QByteArray("Questo non è un suono.\n").repeated(200)},
        {"MP3 cut inside its first frame", mp3.left(100)},
        {"MP3 without frame sync", withoutSync(mp3)},
        {"WAV header without data", wavHeaderOnly()},
        {"WAV header alone", wav.left(44).replace(40, 4, QByteArray(4, '\0'))},
        {"RIFF with nothing after it", QByteArray("RIFF")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedSound decoded = AudioDecoder::decode(c.bytes);
        EXPECT_FALSE(decoded.ok());
        EXPECT_TRUE(decoded.pcm.isEmpty());
    }
}

TEST(DecoderDamaged, MissingFileIsAnError)
{
    const DecodedSound decoded =
        AudioDecoder::decodeFile(TestSounds::path(QStringLiteral("nothing-here.mp3")));
    EXPECT_FALSE(decoded.ok());
}

// A file read whole is closed at once: the player's file can be rewritten while it plays.
TEST(DecoderFiles, DecodeFileLeavesNothingOpen)
{
    const QString file = TestSounds::path(QStringLiteral("word.mp3"));
    const DecodedSound decoded = AudioDecoder::decodeFile(file);
    ASSERT_TRUE(decoded.ok());
    EXPECT_TRUE(TestSounds::openFilesContaining(QStringLiteral("word.mp3")).isEmpty());
}

// A FLAC's header states its length in 36 bits; 0 means "unknown" and the largest value is
// 2^36 - 1 samples. Neither is taken as room to make: the sound decodes as it is.
TEST(DecoderDamaged, AFlacLengthIsNeverTakenForRoomToMake)
{
    const QByteArray flac = TestSounds::read(TestSounds::path(QStringLiteral("sentence.flac")));
    ASSERT_TRUE(flac.startsWith("fLaC"));
    const DecodedSound original = AudioDecoder::decode(flac);
    ASSERT_TRUE(original.ok());
    // STREAMINFO follows the 4-byte block header: its total samples are the low 4 bits of
    // byte 13 and bytes 14 to 17.
    const auto withLength = [&flac](quint64 samples) {
        QByteArray bytes = flac;
        char *info = bytes.data() + 8;
        info[13] = char((quint8(info[13]) & 0xF0) | ((samples >> 32) & 0x0F));
        for (int i = 0; i < 4; ++i)
            info[14 + i] = char((samples >> (24 - 8 * i)) & 0xFF);
        return bytes;
    };
    for (const quint64 samples : {quint64(0), (quint64(1) << 36) - 1}) {
        SCOPED_TRACE(samples);
        const DecodedSound decoded = AudioDecoder::decode(withLength(samples));
        ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.pcm.frames(), original.pcm.frames());
        EXPECT_LE(decoded.pcm.samples.capacity(), std::size_t(16 * 1024 * 1024));
    }
}

// A few megabytes of FLAC can hold hours of sound, and a crafted one days. A whole sound is
// refused past its limit instead of growing until memory runs out.
TEST(DecoderDamaged, ASoundLongerThanTheLimitIsRefusedWhole)
{
    const QString longFlac = TestSounds::path(QStringLiteral("hour-and-a-second.flac"));
    ASSERT_TRUE(TestSounds::run(QStringLiteral("sox"),
                                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                 QStringLiteral("-c"), QStringLiteral("1"), longFlac, QStringLiteral("trim"),
                                 QStringLiteral("0"), QStringLiteral("3601")}));
    const DecodedSound hour = AudioDecoder::decodeFile(longFlac);
    EXPECT_FALSE(hour.ok());
    EXPECT_TRUE(hour.pcm.samples.empty());
    EXPECT_EQ(hour.pcm.samples.capacity(), 0u);

    // The limit is the sound's length, not its size: the spoken sentence lasts a few seconds.
    const QByteArray sentence = TestSounds::read(TestSounds::path(QStringLiteral("sentence.flac")));
    EXPECT_FALSE(AudioDecoder::decode(sentence, 1).ok());
    EXPECT_TRUE(AudioDecoder::decode(sentence, 60).ok());
}

} // namespace
