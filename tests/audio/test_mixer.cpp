/*
 * Tests the mixer: how players are summed and clipped at their volumes, how a voice goes from
 * start to collect (ended, stopped, replaced or refused), how per-player taps behave and are
 * removed across threads, and the length and pitch of the tempo reader. Each test builds a Mixer,
 * starts TempoReaders over constant, tone or decoded PCM on numbered players, and pulls
 * interleaved frames. It then checks the samples and the records collect() hands back, which carry
 * player, id and whether the end was reached.
 */
#include "audio/converter.h"
#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio/tempo.h"
#include "playbacktestsounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Wraps the PCM in the shared const buffer that TempoReader takes.
std::shared_ptr<const PcmBuffer> shared(PcmBuffer pcm)
{
    return std::make_shared<const PcmBuffer>(std::move(pcm));
}

// A tempo of 0 plays at recorded speed, as the length cases below show with a factor of 1.0.
std::unique_ptr<TempoReader> reader(const PcmBuffer &pcm, double tempo = 0)
{
    return std::make_unique<TempoReader>(shared(pcm), tempo);
}

std::vector<std::int16_t> pullFrames(Mixer &mixer, int frames)
{
    // The buffer is prefilled with 1234, so a sample that pull() fails to write is neither silence
    // nor an expected value.
    std::vector<std::int16_t> out(std::size_t(frames) * Mixer::kChannels, 1234);
    mixer.pull(out.data(), frames);
    return out;
}

struct SumCase
{
    const char *what;
    std::int16_t a;
    int volumeA;
    std::int16_t b;
    int volumeB;
    std::int16_t expected;
};

// Two players add up sample by sample, each at its volume, and the sum is clipped to
// 16 bits instead of wrapping around.
TEST(MixerSum, AddsPlayersAtTheirVolumesAndClips)
{
    // Worked cases: at 50 volume, 20000 becomes 10000 and adds to 0. For "clip after volume",
    // 32000 + 32000·10/100 = 35200, which clips to 32767, so volume is applied before clipping.
    // For "negative half volume", −10000 + −1000 gives −11000.
    const SumCase cases[] = {
        {"plain sum", 10000, 100, 12000, 100, 22000},
        {"opposite signs", 20000, 100, -5000, 100, 15000},
        {"clips above", 30000, 100, 30000, 100, 32767},
        {"clips below", -30000, 100, -30000, 100, -32768},
        {"half volume", 20000, 50, 0, 100, 10000},
        {"muted player", 20000, 0, 7000, 100, 7000},
        {"clip after volume", 32000, 100, 32000, 10, 32767},
        {"negative half volume", -20000, 50, -1000, 100, -11000},
    };
    for (const SumCase &c : cases) {
        SCOPED_TRACE(c.what);
        Mixer mixer;
        mixer.setVolume(0, c.volumeA);
        mixer.setVolume(2, c.volumeB);
        // Both sounds last 4000 frames and only 3000 are pulled, so both play for the whole check.
        mixer.start(0, reader(TestSounds::constant(44100, 2, 4000, c.a)));
        mixer.start(2, reader(TestSounds::constant(44100, 2, 4000, c.b)));
        const auto out = pullFrames(mixer, 3000);
        for (std::int16_t s : out)
            ASSERT_EQ(s, c.expected);
    }
}

TEST(MixerSum, NothingPlayingIsSilence)
{
    Mixer mixer;
    const auto out = pullFrames(mixer, 500);
    EXPECT_EQ(TestSounds::peak(out.data(), std::int64_t(out.size())), 0);
}

// A sound hands out exactly its frames, then silence; the voice comes back as ended.
TEST(MixerVoices, SoundEndsAtItsLastFrameAndComesBack)
{
    Mixer mixer;
    // A nonzero id means the voice was accepted; a refused start returns 0.
    const quint64 id = mixer.start(1, reader(TestSounds::constant(44100, 2, 2500, 9000)));
    ASSERT_NE(id, 0u);
    // After 2000 of the 2500 frames the sound has not ended, so nothing is collected yet.
    auto out = pullFrames(mixer, 2000);
    EXPECT_TRUE(mixer.collect().empty());
    out = pullFrames(mixer, 1000);
    for (int f = 0; f < 1000; ++f)
        ASSERT_EQ(out[std::size_t(f * 2)], f < 500 ? 9000 : 0) << "frame " << f;
    const auto finished = mixer.collect();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].player, 1);
    EXPECT_EQ(finished[0].id, id);
    EXPECT_TRUE(finished[0].reachedEnd);
    EXPECT_EQ(mixer.voicesInFlight(), 0);
}

TEST(MixerVoices, StoppedAndReplacedVoicesComeBackUnfinished)
{
    Mixer mixer;
    // The sound lasts one second (44100 frames), so it is still playing when it is replaced and
    // when the next one is stopped.
    const quint64 first = mixer.start(3, reader(TestSounds::constant(44100, 2, 44100, 100)));
    pullFrames(mixer, 100);
    const quint64 second = mixer.start(3, reader(TestSounds::constant(44100, 2, 44100, 200)));
    auto out = pullFrames(mixer, 100);
    EXPECT_EQ(out[0], 200) << "the second sound replaces the first";
    mixer.stop(3);
    out = pullFrames(mixer, 100);
    EXPECT_EQ(TestSounds::peak(out.data(), std::int64_t(out.size())), 0);
    const auto finished = mixer.collect();
    // collect() returns the replaced voice first and the stopped one second, both marked
    // unfinished.
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].id, first);
    EXPECT_FALSE(finished[0].reachedEnd);
    EXPECT_EQ(finished[1].id, second);
    EXPECT_FALSE(finished[1].reachedEnd);
}

// Stopped before the audio thread took it up: it never sounds.
TEST(MixerVoices, StopBeforeThePullSilencesAtOnce)
{
    Mixer mixer;
    mixer.start(0, reader(TestSounds::constant(44100, 2, 1000, 5000)));
    // The stop comes before any pull, so the voice must not sound even for the first buffer.
    mixer.stop(0);
    const auto out = pullFrames(mixer, 1000);
    EXPECT_EQ(TestSounds::peak(out.data(), std::int64_t(out.size())), 0);
    EXPECT_EQ(mixer.voicesInFlight(), 0);
    // A later sound on the same player is not caught by the earlier stop.
    mixer.start(0, reader(TestSounds::constant(44100, 2, 1000, 5000)));
    EXPECT_EQ(pullFrames(mixer, 10)[0], 5000);
}

TEST(MixerVoices, ReaderOfAnotherFormatIsRefused)
{
    Mixer mixer;
    // A one-channel reader, unlike the two-channel sounds elsewhere, makes start return 0 and
    // leaves no voice counted.
    EXPECT_EQ(mixer.start(0, reader(TestSounds::constant(44100, 1, 100, 1))), 0u);
    EXPECT_EQ(mixer.voicesInFlight(), 0);
}

class CountingTap : public MixerTap
{
public:
    void mixed(const std::int16_t *interleaved, std::int64_t frames, int channels, int sampleRate) override
    {
        // The counts accumulate because the tap is called once per mixed block, not once per
        // sound.
        this->frames += frames;
        this->channels = channels;
        this->sampleRate = sampleRate;
        // The peak is taken over frames × channels samples, covering every interleaved value.
        peak = std::max(peak, TestSounds::peak(interleaved, frames * channels));
    }
    std::int64_t frames = 0;
    int channels = 0;
    int sampleRate = 0;
    int peak = 0;
};

TEST(MixerVoices, TapSeesOnlyItsPlayerAtItsVolume)
{
    Mixer mixer;
    CountingTap tap;
    mixer.setTap(2, &tap);
    mixer.setVolume(2, 50);
    mixer.start(2, reader(TestSounds::constant(44100, 2, 700, 8000)));
    mixer.start(1, reader(TestSounds::constant(44100, 2, 5000, 30000)));
    pullFrames(mixer, 2000);
    // Only the 700 frames of player 2 reach the tap. The peak of 4000 is 8000 at 50 volume, so the
    // tap sees the voice after its volume, and player 1's 30000 never appears.
    EXPECT_EQ(tap.frames, 700);
    EXPECT_EQ(tap.channels, 2);
    EXPECT_EQ(tap.sampleRate, 44100);
    EXPECT_EQ(tap.peak, 4000);
}

// Removing a tap waits until the audio thread has left it, so the tap may then be
// destroyed. Here the "audio thread" sits inside the tap while another thread removes it.
TEST(MixerVoices, RemovingATapWaitsUntilTheAudioThreadHasLeftIt)
{
    struct SlowTap : MixerTap
    {
        Mixer *mixer = nullptr;
        std::atomic<bool> removed{false};
        bool removedWhileInside = false;
        std::thread remover;
        void mixed(const std::int16_t *, std::int64_t, int, int) override
        {
            // Only the first call starts the remover; later calls return at once.
            if (remover.joinable())
                return;
            remover = std::thread([this] {
                mixer->setTap(0, nullptr);
                removed = true;
            });
            // The tap spins here for 50 ms while the remover calls setTap. If setTap returned
            // during that time, removed would turn true and be caught in removedWhileInside.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            while (std::chrono::steady_clock::now() < until)
                removedWhileInside = removedWhileInside || removed.load();
        }
    };
    Mixer mixer;
    SlowTap tap;
    tap.mixer = &mixer;
    mixer.setTap(0, &tap);
    mixer.start(0, reader(TestSounds::constant(44100, 2, 4000, 100)));
    pullFrames(mixer, 100);
    // The remover is joined before the asserts, so removed has been set by the time it is checked.
    tap.remover.join();
    EXPECT_TRUE(tap.removed);
    EXPECT_FALSE(tap.removedWhileInside);
}

struct TempoCase
{
    double percent;
    double lengthFactor; // played length ÷ recorded length
};

class TempoLength : public ::testing::TestWithParam<TempoCase>
{};

// The spoken sentence plays 1/1.3 as long at +30 and twice as long at −50.
TEST_P(TempoLength, SpokenSentenceThroughTheMixer)
{
    const DecodedSound decoded = AudioDecoder::decodeFile(TestSounds::path(QStringLiteral("sentence.mp3")));
    ASSERT_TRUE(decoded.ok());
    const PcmBuffer sound = PcmConverter::convert(decoded.pcm, Mixer::kSampleRate, Mixer::kChannels);
    Mixer mixer;
    mixer.start(3, reader(sound, GetParam().percent));
    std::int64_t pulled = 0;
    std::int64_t audible = 0;
    // The loop stops when the voice comes back from collect, or after three times the sound's
    // length as a guard against a voice that never ends.
    while (mixer.collect().empty() && pulled < sound.frames() * 3) {
        const auto out = pullFrames(mixer, 441);
        pulled += 441;
        for (int f = 0; f < 441; ++f)
            if (out[std::size_t(f * 2)] != 0)
                audible = pulled - 441 + f + 1;
    }
    const double expected = double(sound.frames()) * GetParam().lengthFactor;
    // Frames pulled until the end came back: within one pull of the sound's end.
    EXPECT_NEAR(double(pulled), expected, expected * 0.02);
    // And the sound really lasts that long: it is still heard near the end.
    EXPECT_GT(double(audible), expected * 0.9);
}

INSTANTIATE_TEST_SUITE_P(Tempo, TempoLength,
                         ::testing::Values(TempoCase{0, 1.0}, TempoCase{30, 1 / 1.3}, TempoCase{-50, 2.0}),
                         [](const auto &info) {
                             const double p = info.param.percent;
                             // The name of each instance follows the sign of the tempo.
                             return p == 0 ? std::string("normal") : p > 0 ? "faster" : "slower";
                         });

// The speed changes, the pitch does not: a 440 Hz tone stays at 440 Hz.
TEST(TempoPitch, ToneKeepsItsPitch)
{
    const PcmBuffer tone = TestSounds::tone(44100, 2, 2000, 440, 12000);
    // Zero crossings per second serve as the measure of pitch.
    const double original = TestSounds::crossingsPerSecond(tone);
    for (double percent : {30.0, -50.0, 50.0}) {
        SCOPED_TRACE(percent);
        TempoReader stretched(shared(tone), percent);
        PcmBuffer out;
        out.samples.resize(std::size_t(stretched.outputFrames() + 1000) * 2);
        // Asking for 1000 frames beyond outputFrames checks that read stops at the stretched end
        // by itself.
        const int got = stretched.read(out.samples.data(), int(stretched.outputFrames() + 1000));
        out.samples.resize(std::size_t(got) * 2);
        // Two seconds at 44100 Hz is 88200 frames. At +30 that gives 88200/1.3 ≈ 67846, at −50 it
        // gives 176400, and at +50 it gives 58800.
        EXPECT_EQ(got, std::llround(88200 / (1 + percent / 100)));
        EXPECT_TRUE(stretched.atEnd());
        EXPECT_NEAR(TestSounds::crossingsPerSecond(out), original, original * 0.02);
    }
}

} // namespace
