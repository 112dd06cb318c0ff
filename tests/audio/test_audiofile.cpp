/*
 * Tests the audio file reader, the MP3 writer, AppendAudioFile's block copy and ConvertToMp3 on
 * sounds made by TestSounds. Results are checked with the mpg123 player and with this file's own
 * MPEG frame header parser. ReaderFigures and ReaderFailures cover reading and its error codes.
 * Conversion appends mixed sources into one MP3 and checks its settings and length. CopyLoop
 * covers progress, stopping and outputs that cannot be created. ConvertRecording covers messages,
 * deleting the source, the OK sound on player 2 and a full disk.
 */
#include "audio/audiofile.h"
#include "audio/audiofilecopy.h"
#include "audio/audiooutput.h"
#include "audio/playback.h"
#include "fulldisk.h"
#include "playbacktestsounds.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// What the mpg123 command-line player makes of an MP3 file.
struct Mp3Facts
{
    bool decoded = false;
    int sampleRate = 0;
    int channels = 0;
    int bitRate = 0;
    std::int64_t frames = 0;
};

Mp3Facts askMpg123(const QString &path)
{
    Mp3Facts facts;
    QByteArray raw;
    QByteArray report;
    // -s sends raw 16-bit samples to stdout, and -v writes the stream report to stderr.
    facts.decoded = TestSounds::run(QStringLiteral("mpg123"),
                                    {QStringLiteral("-v"), QStringLiteral("-s"), path}, &raw, &report);
    // "MPEG 1.0 L III cbr128 44100 j-s"
    const QRegularExpression line(QStringLiteral(R"(MPEG \S+ L III [a-z]+(\d+) (\d+) (\S+))"));
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(report));
    // Without a match, every field except decoded stays zero.
    if (!m.hasMatch())
        return facts;
    facts.bitRate = m.captured(1).toInt();
    facts.sampleRate = m.captured(2).toInt();
    // Any channel mode other than "mono" counts as two channels.
    facts.channels = m.captured(3) == u"mono" ? 1 : 2;
    // Frames come from the raw byte count: 176400 bytes of stereo give 44100 frames.
    facts.frames = raw.size() / (2 * facts.channels);
    return facts;
}

// The bit rate, sample rate and channel count of the MPEG frame header at `offset`, read
// from the bytes by this test itself; and the frame's length.
struct FrameHeader
{
    bool valid = false;
    int bitRate = 0;
    int sampleRate = 0;
    int channels = 0;
    int length = 0;
};

FrameHeader frameHeader(const QByteArray &bytes, qsizetype offset)
{
    FrameHeader h;
    if (offset + 4 > bytes.size())
        return h;
    const auto b = [&](int i) { return quint8(bytes.at(offset + i)); };
    // Requires the frame-sync bits and the layer field for layer III; anything else stays invalid.
    if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0 || ((b(1) >> 1) & 3) != 1) // layer III
        return h;
    const int version = (b(1) >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    static const int mpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int mpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int rates[] = {44100, 48000, 32000};
    const int bitIndex = b(2) >> 4;
    const int rateIndex = (b(2) >> 2) & 3;
    // Rejects the free and forbidden bit-rate indexes, the reserved sample-rate index and the
    // reserved version.
    if (bitIndex == 0 || bitIndex == 15 || rateIndex == 3 || version == 1)
        return h;
    h.bitRate = version == 3 ? mpeg1[bitIndex] : mpeg2[bitIndex];
    // MPEG-2 halves the rate and MPEG-2.5 quarters it: rate index 0 under MPEG-2 gives 22050.
    h.sampleRate = rates[rateIndex] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    // Channel mode 3 is mono; every other mode gives two channels.
    h.channels = (b(3) >> 6) == 3 ? 1 : 2;
    const int padding = (b(2) >> 1) & 1;
    // For MPEG-1 at 128 kbit/s and 44100 Hz: 144 × 128 × 1000 / 44100 = 417 bytes, or 418 with
    // padding.
    h.length = (version == 3 ? 144 : 72) * h.bitRate * 1000 / h.sampleRate + padding;
    h.valid = true;
    return h;
}

QString sound(const char *name)
{
    return TestSounds::path(QString::fromLatin1(name));
}

struct ReaderCase
{
    const char *file;
};

class ReaderFigures : public ::testing::TestWithParam<ReaderCase>
{};

// Duration to the millisecond, the format figures and blocks that add up to the whole.
TEST_P(ReaderFigures, DurationFormatAndBlocks)
{
    // The WAV header's frame count is the reference for all three containers.
    const std::int64_t frames = TestSounds::wavFrames(sound("sentence.wav"));
    ASSERT_GT(frames, 0);
    AudioFileReader reader;
    ASSERT_TRUE(reader.OpenInput(sound(GetParam().file), AudioFileKind::Auto))
        << reader.errorText().toStdString();
    EXPECT_EQ(reader.GetError(), 0);
    // Whole milliseconds, truncated: 83790 frames at 22050 Hz give 3800 ms.
    EXPECT_EQ(reader.GetDuration(), frames * 1000 / 22050);
    EXPECT_EQ(reader.GetFormatA(), 2);
    EXPECT_EQ(reader.GetFormatB(), 22050);
    EXPECT_EQ(reader.GetUnitSize(), 2);
    EXPECT_EQ(reader.GetUnitCount(), frames);
    // The block size is 2 × 22050 = 44100 bytes, which is 22050 frames of 16-bit mono.
    const int blockSize = reader.GetFormatA() * reader.GetFormatB();
    std::int64_t bytes = 0;
    int blocks = 0;
    for (QByteArray block = reader.ReadBlock(blockSize); !block.isEmpty();
         block = reader.ReadBlock(blockSize)) {
        EXPECT_LE(block.size(), blockSize);
        bytes += block.size();
        ++blocks;
    }
    EXPECT_EQ(bytes, frames * 2);
    // The block count is the frames rounded up to whole 22050-frame blocks: 83790 frames give 4
    // blocks.
    EXPECT_EQ(blocks, int((frames + 22049) / 22050));
}

// The name generator turns each file's extension into the test name suffix: wav, mp3, ogg.
INSTANTIATE_TEST_SUITE_P(Sources, ReaderFigures,
                         ::testing::Values(ReaderCase{"sentence.wav"}, ReaderCase{"sentence.mp3"},
                                           ReaderCase{"sentence.ogg"}),
                         [](const auto &info) {
                             std::string name = info.param.file;
                             return name.substr(name.find('.') + 1);
                         });

TEST(ReaderFailures, UnreadableSourcesSetTheError)
{
    TestProgram program;
    // 800 bytes of text with an .mp3 name.
    TestSounds::write(program.folder() + QStringLiteral("junk.mp3"),
                      QByteArray("no sound in here").repeated(50));
    const struct
    {
        const char *what;
        QString path;
        int kind;
        int error;
    } cases[] = {
        {"missing", program.folder() + QStringLiteral("missing.mp3"), AudioFileKind::Mp3,
         AudioFileError::CannotOpen},
        {"junk", program.folder() + QStringLiteral("junk.mp3"), AudioFileKind::Mp3,
         AudioFileError::Unsupported},
        {"WMA", sound("word.wav"), AudioFileKind::Wma, AudioFileError::Unsupported},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AudioFileReader reader;
        EXPECT_FALSE(reader.OpenInput(c.path, c.kind));
        EXPECT_EQ(reader.GetError(), c.error);
        // After a failed open, ReadBlock returns nothing.
        EXPECT_TRUE(reader.ReadBlock(4096).isEmpty());
    }
}

// A source of zero length opens, lasts 0 ms and appends nothing.
TEST(ReaderFailures, ZeroLengthSourceAppendsNothing)
{
    TestProgram program;
    const QString empty = program.folder() + QStringLiteral("empty.mp3");
    TestSounds::write(empty, {});
    const QString headerOnly = program.folder() + QStringLiteral("empty.wav");
    // A zero-frame buffer gives a 44-byte WAV whose data chunk is empty.
    TestSounds::write(headerOnly, TestSounds::wav(TestSounds::constant(22050, 1, 0, 0)));
    for (const QString &path : {empty, headerOnly}) {
        AudioFileReader reader;
        ASSERT_TRUE(reader.OpenInput(path, AudioFileKind::Auto));
        EXPECT_EQ(reader.GetDuration(), 0);
        EXPECT_TRUE(reader.ReadBlock(reader.GetFormatA() * reader.GetFormatB()).isEmpty());
    }
}

struct EncoderCase
{
    int sampleRate;
    int bitRate;
    int channels;
};

class Conversion : public ::testing::TestWithParam<EncoderCase>
{
protected:
    TestProgram program;
};

// Sources of different rates, channel counts and containers are appended into one MP3 at
// the chosen settings; an independent decoder finds those settings and a length equal to
// the sum of the sources within one MP3 frame.
TEST_P(Conversion, AppendedSourcesMakeOneMp3OfTheirSummedLength)
{
    const EncoderCase settings = GetParam();
    const QString toneFile = program.folder() + QStringLiteral("tone.wav");
    TestSounds::write(toneFile, TestSounds::wav(TestSounds::tone(48000, 2, 1200, 440, 10000)));
    const QString emptyFile = program.folder() + QStringLiteral("empty.wav");
    // The empty file must still append with outcome Appended while adding no frames.
    TestSounds::write(emptyFile, TestSounds::wav(TestSounds::constant(8000, 1, 0, 0)));
    const QString sources[] = {sound("word.wav"), sound("sentence.mp3"), toneFile, emptyFile,
                               sound("word.mp3")};

    const QString output = program.folder() + QStringLiteral("out.mp3");
    AudioFileReader reader;
    AudioFileWriter writer;
    writer.SetEncoder(settings.sampleRate, settings.bitRate, settings.channels);
    ASSERT_TRUE(writer.CreateOutput(output, AudioFileKind::Mp3));
    std::int64_t positionMs = 0;
    double expectedFrames = 0;
    for (const QString &source : sources) {
        const AppendResult r =
            AppendAudioFile(reader, writer, source, AudioFileKind::fromExtension(source), {});
        ASSERT_EQ(r.outcome, AppendOutcome::Appended) << source.toStdString();
        positionMs += r.durationMs;
        AudioFileReader probe;
        ASSERT_TRUE(probe.OpenInput(source, AudioFileKind::Auto));
        // Each source is rescaled to the output rate: the 1200 ms tone, 57600 frames at 48000 Hz,
        // expects 52920 at 44100 Hz.
        expectedFrames += double(probe.totalFrames()) * settings.sampleRate / probe.sampleRate();
    }
    writer.Close();

    const Mp3Facts facts = askMpg123(output);
    ASSERT_TRUE(facts.decoded);
    EXPECT_EQ(facts.sampleRate, settings.sampleRate);
    EXPECT_EQ(facts.channels, settings.channels);
    EXPECT_EQ(facts.bitRate, settings.bitRate);
    // The tolerance of 1152 samples is the length of one MPEG-1 layer III frame.
    EXPECT_NEAR(double(facts.frames), expectedFrames, 1152);
    EXPECT_NEAR(double(facts.frames) * 1000 / settings.sampleRate, double(positionMs),
                1152.0 * 1000 / settings.sampleRate);

    const QByteArray bytes = TestSounds::read(output);
    const FrameHeader first = frameHeader(bytes, 0);
    ASSERT_TRUE(first.valid);
    // The second header is looked for at the first frame's computed length, so the length formula
    // is checked as well.
    const FrameHeader second = frameHeader(bytes, first.length);
    ASSERT_TRUE(second.valid);
    for (const FrameHeader &h : {first, second}) {
        EXPECT_EQ(h.bitRate, settings.bitRate);
        EXPECT_EQ(h.sampleRate, settings.sampleRate);
        EXPECT_EQ(h.channels, settings.channels);
    }
}

// The cases cover the MPEG-1 rates 48000, 44100 and 32000, the MPEG-2 rates 22050 and 16000, and
// the MPEG-2.5 rate 11025. Names read like "44100Hz128k2ch".
INSTANTIATE_TEST_SUITE_P(Settings, Conversion,
                         ::testing::Values(EncoderCase{44100, 128, 2}, EncoderCase{22050, 64, 1},
                                           EncoderCase{48000, 192, 2}, EncoderCase{32000, 96, 1},
                                           EncoderCase{16000, 48, 2}, EncoderCase{11025, 32, 1}),
                         [](const auto &info) {
                             return std::to_string(info.param.sampleRate) + "Hz" +
                                    std::to_string(info.param.bitRate) + "k" +
                                    std::to_string(info.param.channels) + "ch";
                         });

// Progress climbs block by block to the source's frame count; the interface is let run
// after every block.
TEST(CopyLoop, ProgressAndEventsAfterEveryBlock)
{
    TestProgram program;
    AudioFileReader reader;
    AudioFileWriter writer;
    ASSERT_TRUE(writer.CreateOutput(program.folder() + QStringLiteral("p.mp3"), AudioFileKind::Mp3));
    std::vector<std::int64_t> positions;
    std::int64_t total = 0;
    int events = 0;
    CopyHooks hooks;
    hooks.progress = [&](std::int64_t position, std::int64_t count) {
        positions.push_back(position);
        total = count;
    };
    hooks.processEvents = [&] { ++events; };
    hooks.running = [] { return true; };
    const AppendResult r = AppendAudioFile(reader, writer, sound("sentence.wav"), AudioFileKind::Wav, hooks);
    EXPECT_EQ(r.outcome, AppendOutcome::Appended);
    const std::int64_t frames = TestSounds::wavFrames(sound("sentence.wav"));
    EXPECT_EQ(total, frames);
    // One progress call per 22050-frame block, the same count ReaderFigures expects from
    // ReadBlock.
    ASSERT_EQ(positions.size(), std::size_t((frames + 22049) / 22050));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), frames);
    // processEvents must run exactly once per progress call.
    EXPECT_EQ(events, int(positions.size()));
    EXPECT_FALSE(reader.isOpen());
}

// Clearing the run flag ends the output at a block boundary; it is still a valid MP3.
TEST(CopyLoop, StoppingLeavesAShorterValidOutput)
{
    TestProgram program;
    const QString output = program.folder() + QStringLiteral("stopped.mp3");
    AudioFileReader reader;
    AudioFileWriter writer;
    writer.SetEncoder(44100, 128, 2);
    ASSERT_TRUE(writer.CreateOutput(output, AudioFileKind::Mp3));
    int blocks = 0;
    CopyHooks hooks;
    // running gives true on its first call and false from its second.
    hooks.running = [&] { return ++blocks < 2; };
    const AppendResult r = AppendAudioFile(reader, writer, sound("sentence.mp3"), AudioFileKind::Mp3, hooks);
    EXPECT_EQ(r.outcome, AppendOutcome::Stopped);
    EXPECT_FALSE(reader.isOpen());
    writer.Close();
    const Mp3Facts facts = askMpg123(output);
    ASSERT_TRUE(facts.decoded);
    EXPECT_NEAR(double(facts.frames), 2 * 44100.0, 1152) << "two one-second blocks";
}

TEST(CopyLoop, OutputThatCannotBeCreated)
{
    TestProgram program;
    AudioFileWriter writer;
    EXPECT_FALSE(
        writer.CreateOutput(program.folder() + QStringLiteral("no/such/folder/x.mp3"), AudioFileKind::Mp3));
    // A missing folder gives CannotOpen. The same writer then reports Unsupported for a WAV
    // output.
    EXPECT_EQ(writer.GetError(), AudioFileError::CannotOpen);
    EXPECT_FALSE(writer.CreateOutput(program.folder() + QStringLiteral("x.wav"), AudioFileKind::Wav));
    EXPECT_EQ(writer.GetError(), AudioFileError::Unsupported);
}

// Reading and translation's conversion: messages for its two failures; on success the
// source goes and "ok.wav" plays on player 2.
class ConvertRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.start();
        source = program.folder() + QStringLiteral("recording.wav");
        // A copy is made because a successful conversion deletes its source, and the shared
        // sentence.wav must survive.
        TestSounds::write(source, TestSounds::read(sound("sentence.wav")));
    }
    TestProgram program;
    // The service plays to a SilentOutput on the test clock and is started in SetUp before each
    // test.
    PlaybackService service{program.clock, std::make_unique<SilentOutput>(program.clock)};
    AudioFileReader reader;
    AudioFileWriter writer;
    QString source;
};

TEST_F(ConvertRecording, SuccessDeletesTheSourceAndPlaysOk)
{
    // OK.wav in the program folder is what the next test leaves out: with it player 2 plays,
    // without it player 2 stays Idle.
    TestSounds::write(program.folder() + QStringLiteral("OK.wav"),
                      TestSounds::wav(TestSounds::tone(22050, 1, 300, 880, 8000)));
    // The non-ASCII output name checks that such paths are written and read back.
    const QString output = program.folder() + QStringLiteral("译文.mp3");
    EXPECT_EQ(ConvertToMp3(reader, writer, source, output, program.messenger, &service, {}),
              ConvertOutcome::Done);
    EXPECT_TRUE(program.messenger.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(service.GetState(2), SoundPlay::Playing);
    const Mp3Facts facts = askMpg123(output);
    EXPECT_EQ(facts.sampleRate, 44100);
    EXPECT_EQ(facts.channels, 2);
    EXPECT_EQ(facts.bitRate, 128);
    // The 22050 Hz source comes out at 44100 Hz, so the output has twice the source's frames.
    EXPECT_NEAR(double(facts.frames), TestSounds::wavFrames(sound("sentence.wav")) * 2.0, 1152);
}

TEST_F(ConvertRecording, NoOkSoundNoPlay)
{
    EXPECT_EQ(ConvertToMp3(reader, writer, source, program.folder() + QStringLiteral("a.mp3"),
                           program.messenger, &service, {}),
              ConvertOutcome::Done);
    EXPECT_EQ(service.GetState(2), SoundPlay::Idle);
}

TEST_F(ConvertRecording, FailuresAreShownWithTheirTexts)
{
    const QString missing = program.folder() + QStringLiteral("gone.wav");
    const struct
    {
        const char *what;
        QString source;
        QString output;
        ConvertOutcome outcome;
        QString text;
        Messenger::Icon icon;
    } cases[] = {
        {"output folder missing", source, program.folder() + QStringLiteral("nowhere/x.mp3"),
         ConvertOutcome::CreateFailed, QStringLiteral("MP3文件建立失败！"), Messenger::Icon::Warning},
        {"source missing", missing, program.folder() + QStringLiteral("y.mp3"), ConvertOutcome::ReadFailed,
         missing + QStringLiteral(" 文件读取失败！"), Messenger::Icon::Question},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the messages for each case lets the check demand exactly one message.
        program.messenger.shown.clear();
        EXPECT_EQ(ConvertToMp3(reader, writer, c.source, c.output, program.messenger, &service, {}),
                  c.outcome);
        ASSERT_EQ(program.messenger.shown.size(), 1);
        EXPECT_EQ(program.messenger.shown[0].title, QStringLiteral("提示"));
        EXPECT_EQ(program.messenger.shown[0].text, c.text);
        EXPECT_EQ(program.messenger.shown[0].icon, c.icon);
        EXPECT_EQ(service.GetState(2), SoundPlay::Idle);
    }
    // Neither failure may delete the recording.
    EXPECT_TRUE(QFileInfo::exists(source)) << "a failed run deleted the recording";
}

// The disk fills while the recording is converted: no half MP3 is left to pass for the
// whole one, the learner reads why, and the recording stays for another try.
TEST_F(ConvertRecording, AFullDiskLeavesNoHalfFileAndKeepsTheRecording)
{
    const QString folder = program.folder() + QStringLiteral("out");
    QDir().mkpath(folder);
    const QString output = folder + QStringLiteral("/译文.mp3");
    // The outcome number comes back as the first line of text, followed by one line for each
    // message shown.
    const FullDiskRun run = onFullDisk(folder, 4096, [&]() -> QByteArray {
        const ConvertOutcome outcome =
            ConvertToMp3(reader, writer, source, output, program.messenger, nullptr, {});
        QByteArray report = QByteArray::number(int(outcome));
        for (const auto &shown : program.messenger.shown)
            report += '\n' + shown.text.toUtf8();
        return report;
    });
    ZV_RUN_ON_FULL_DISK(run);
    const QStringList report = QString::fromUtf8(run.report).split(u'\n');
    EXPECT_EQ(report.value(0).toInt(), int(ConvertOutcome::WriteFailed));
    ASSERT_EQ(report.size(), 2);
    EXPECT_EQ(report[1], output + QStringLiteral(" 文件没有写完：磁盘空间不足！"));
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(QFileInfo::exists(source));
}

// Stopped in the middle, reading and translation still finishes its run normally.
TEST_F(ConvertRecording, StoppedRunStillFinishes)
{
    const QString output = program.folder() + QStringLiteral("b.mp3");
    CopyHooks hooks;
    // running is false from its first call. The conversion still ends Done and deletes the source.
    hooks.running = [] { return false; };
    EXPECT_EQ(ConvertToMp3(reader, writer, source, output, program.messenger, &service, hooks),
              ConvertOutcome::Done);
    EXPECT_FALSE(QFileInfo::exists(source));
    // One 22050-frame block of the source, at the 44100 Hz output rate, gives about 44100 frames.
    EXPECT_NEAR(double(askMpg123(output).frames), 44100, 1152);
}

} // namespace
