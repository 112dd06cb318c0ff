/*
 * Covers the spectrum display chain. SpectrumAnalyzer turns a block of mono float samples into
 * levels per band between kLowHz and kHighHz, scaled so that 0 dB reaches 1 and kFloorDb reaches
 * 0. SpectrumFeed keeps the newest pushed samples, mixed to mono floats, in a ring. Spectrum
 * refreshes its levels and peaks from its input and playback feeds on a clock timer, but only
 * while it is shown. The tests check the band layout, that a sine lights its own band at the right
 * level, the ring's order across the wrap, and the display's refresh, fall and quiet rules.
 */
#include "audio/spectrum.h"
#include "recording_fakeinput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<float> monoSine(double hz, int rate, int count, double amplitude)
{
    std::vector<float> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return out;
}

// Returns the first band with the highest level.
int loudestBand(const SpectrumAnalyzer::Levels &levels)
{
    return int(std::ranges::max_element(levels) - levels.begin());
}

// The bands follow one another without gaps: each holds its own low edge and everything just below
// its high edge, and anything below kLowHz or at kHighHz and above gives -1.
TEST(SpectrumAnalyzer, BandsTileTheRangeInOrder)
{
    EXPECT_DOUBLE_EQ(SpectrumAnalyzer::bandLowHz(0), SpectrumAnalyzer::kLowHz);
    EXPECT_NEAR(SpectrumAnalyzer::bandHighHz(SpectrumAnalyzer::kBands - 1), SpectrumAnalyzer::kHighHz, 1e-6);
    for (int b = 0; b < SpectrumAnalyzer::kBands; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(SpectrumAnalyzer::bandOf(SpectrumAnalyzer::bandLowHz(b)), b);
        EXPECT_EQ(SpectrumAnalyzer::bandOf(std::nextafter(SpectrumAnalyzer::bandHighHz(b), 0.0)), b);
    }
    EXPECT_EQ(SpectrumAnalyzer::bandOf(SpectrumAnalyzer::kLowHz - 1), -1);
    EXPECT_EQ(SpectrumAnalyzer::bandOf(SpectrumAnalyzer::kHighHz), -1);
}

struct ToneCase
{
    double hz;
    int rate;
    double amplitude;
};

void PrintTo(const ToneCase &c, std::ostream *os)
{
    *os << c.hz << " Hz at " << c.rate << " Hz, amplitude " << c.amplitude;
}

class SpectrumTones : public ::testing::TestWithParam<ToneCase>
{};

// A sine lights the band that holds its frequency, at the level its loudness gives, and
// bands far from it stay low.
TEST_P(SpectrumTones, SineLightsItsOwnBand)
{
    const ToneCase c = GetParam();
    SpectrumAnalyzer analyzer;
    const auto tone = monoSine(c.hz, c.rate, SpectrumAnalyzer::kFftSize, c.amplitude);
    const auto levels = analyzer.analyse(tone.data(), int(tone.size()), c.rate);
    const int band = SpectrumAnalyzer::bandOf(c.hz);
    ASSERT_GE(band, 0);
    EXPECT_EQ(loudestBand(levels), band);
    // A sine at amplitude a should read (20·log10 a − kFloorDb) / −kFloorDb, so full scale reads
    // 1.
    const double expected =
        (20.0 * std::log10(c.amplitude) - SpectrumAnalyzer::kFloorDb) / -SpectrumAnalyzer::kFloorDb;
    EXPECT_NEAR(levels[std::size_t(band)], expected, 0.03); // within about 2 dB
    for (int b = 0; b < SpectrumAnalyzer::kBands; ++b) {
        // Bands more than three away from the tone must stay below half its level.
        if (std::abs(b - band) > 3) {
            EXPECT_LT(levels[std::size_t(b)], levels[std::size_t(band)] * 0.5f) << "band " << b;
        }
    }
}

// Test names take the form "440Hz_44100".
INSTANTIATE_TEST_SUITE_P(Recording, SpectrumTones,
                         ::testing::Values(ToneCase{440, 44100, 0.5}, ToneCase{440, 48000, 0.1},
                                           ToneCase{110, 44100, 0.8}, ToneCase{1000, 22050, 0.5},
                                           ToneCase{3000, 44100, 0.05}, ToneCase{9000, 44100, 0.5}),
                         [](const auto &info) {
                             return std::to_string(int(info.param.hz)) + "Hz_" +
                                    std::to_string(info.param.rate);
                         });

TEST(SpectrumAnalyzer, SilenceShortBlocksAndBandsPastNyquist)
{
    SpectrumAnalyzer analyzer;
    // Silence, and a null block of zero samples, both give all-zero levels.
    const std::vector<float> silence(SpectrumAnalyzer::kFftSize, 0.0f);
    const auto quiet = analyzer.analyse(silence.data(), int(silence.size()), 44100);
    EXPECT_TRUE(std::ranges::all_of(quiet, [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::ranges::all_of(analyzer.analyse(nullptr, 0, 44100), [](float v) { return v == 0.0f; }));

    // A block shorter than the transform still finds its tone.
    const auto shortTone = monoSine(440, 44100, 600, 0.5);
    EXPECT_EQ(loudestBand(analyzer.analyse(shortTone.data(), int(shortTone.size()), 44100)),
              SpectrumAnalyzer::bandOf(440));

    // At 8000 Hz nothing can be above 4000 Hz.
    const auto low = monoSine(3000, 8000, SpectrumAnalyzer::kFftSize, 0.9);
    const auto levels = analyzer.analyse(low.data(), int(low.size()), 8000);
    // With a rate of 8000 Hz, every band above the one holding 4000 Hz must read exactly zero.
    for (int b = SpectrumAnalyzer::bandOf(4000) + 1; b < SpectrumAnalyzer::kBands; ++b)
        EXPECT_EQ(levels[std::size_t(b)], 0.0f) << "band " << b;
    EXPECT_EQ(loudestBand(levels), SpectrumAnalyzer::bandOf(3000));
}

TEST(SpectrumFeed, KeepsTheNewestSamplesInOrderAcrossTheWrap)
{
    SpectrumFeed feed;
    std::vector<std::int16_t> stereo;
    // kCapacity + 1000 frames, more than the ring holds, so the second push wraps it.
    const int total = SpectrumFeed::kCapacity + 1000;
    for (int i = 0; i < total; ++i) {
        stereo.push_back(std::int16_t(i % 30000));
        stereo.push_back(std::int16_t(-(i % 30000) + 2)); // averages to 1/32768
    }
    // In two pushes, the second one long enough to wrap the ring.
    feed.push(stereo.data(), 500, 2, 22050);
    feed.push(stereo.data() + 1000, total - 500, 2, 22050);
    // written() counts frames, not samples.
    EXPECT_EQ(feed.written(), std::uint64_t(total));
    EXPECT_EQ(feed.sampleRate(), 22050);
    std::vector<float> window(100);
    ASSERT_EQ(feed.latest(window.data(), 100), 100);
    for (float v : window)
        ASSERT_FLOAT_EQ(v, 1.0f / 32768.0f);

    PcmBuffer mono;
    mono.channels = 1;
    mono.sampleRate = 16000;
    for (int i = 0; i < 10; ++i)
        mono.samples.push_back(std::int16_t(i * 1000));
    // Ten mono samples 0, 1000 … 9000 at a new rate; the last four must come back in order as 6000
    // to 9000 over 32768.
    feed.push(mono);
    std::vector<float> last(20);
    ASSERT_EQ(feed.latest(last.data(), 4), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(last[std::size_t(i)], float((6 + i) * 1000) / 32768.0f);
    std::vector<float> all(SpectrumFeed::kCapacity);
    // Asking for the whole ring returns kCapacity / 2 samples here.
    EXPECT_EQ(feed.latest(all.data(), SpectrumFeed::kCapacity), SpectrumFeed::kCapacity / 2);

    SpectrumFeed fresh;
    // A feed that was never pushed to returns nothing.
    EXPECT_EQ(fresh.latest(last.data(), 20), 0);
}

class SpectrumDisplayLogic : public ::testing::Test
{
protected:
    SpectrumDisplayLogic()
    {
        // Counts refreshes that changed what the bars show.
        QObject::connect(&spectrum, &Spectrum::levelsChanged, [this] { ++changes; });
    }

    void push(SpectrumFeed &feed, double hz, double seconds)
    {
        // Stereo sine at 44100 Hz for the given length.
        feed.push(PcmBuffer{44100, 2, sineSamples(hz, 44100, 2, seconds)});
    }
    bool allZero() const
    {
        return std::ranges::all_of(spectrum.levels(), [](float v) { return v == 0.0f; }) &&
               std::ranges::all_of(spectrum.peaks(), [](float v) { return v == 0.0f; });
    }

    ManualClock clock;
    Spectrum spectrum{clock};
    int changes = 0;
};

TEST_F(SpectrumDisplayLogic, RefreshesOnlyWhileShownAndPrefersTheRecorder)
{
    push(spectrum.inputFeed(), 440, 0.1);
    clock.advance(1000);
    // While hidden, a second of clock time brings no refresh.
    EXPECT_EQ(changes, 0) << "hidden: no refreshing";

    spectrum.Show(true);
    clock.advance(Spectrum::kRefreshMs);
    // Sound pushed before Show is not used by the first refresh.
    EXPECT_TRUE(allZero()) << "what came while hidden is not shown";

    push(spectrum.playbackFeed(), 3000, 0.1);
    clock.advance(Spectrum::kRefreshMs);
    EXPECT_EQ(loudestBand(spectrum.levels()), SpectrumAnalyzer::bandOf(3000));

    push(spectrum.playbackFeed(), 3000, 0.1);
    push(spectrum.inputFeed(), 440, 0.1);
    clock.advance(Spectrum::kRefreshMs);
    // With both feeds fresh, the input feed wins over playback.
    EXPECT_EQ(loudestBand(spectrum.levels()), SpectrumAnalyzer::bandOf(440));
    EXPECT_GT(spectrum.peaks()[std::size_t(SpectrumAnalyzer::bandOf(440))], 0.5f);

    // Hiding zeroes the bars and peaks and leaves no timer pending.
    spectrum.Show(false);
    EXPECT_TRUE(allZero());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(SpectrumDisplayLogic, BarsFallToZeroWhenSoundStopsOrIsSilent)
{
    spectrum.Show(true);
    push(spectrum.inputFeed(), 440, 0.1);
    clock.advance(Spectrum::kRefreshMs);
    const float top = spectrum.levels()[std::size_t(SpectrumAnalyzer::bandOf(440))];
    ASSERT_GT(top, 0.5f);

    clock.advance(Spectrum::kRefreshMs);
    const float fallen = spectrum.levels()[std::size_t(SpectrumAnalyzer::bandOf(440))];
    // With no new sound, one refresh lowers the bar by exactly kBarFall while the peak stays above
    // it.
    EXPECT_NEAR(fallen, top - Spectrum::kBarFall, 1e-6);
    EXPECT_GT(spectrum.peaks()[std::size_t(SpectrumAnalyzer::bandOf(440))], fallen);

    // Silence keeps arriving: the bars still come down to nothing, and then stay quiet.
    for (int i = 0; i < 100; ++i) {
        // 3528 zero samples are 1764 stereo frames, 40 ms at 44100 Hz.
        spectrum.inputFeed().push(PcmBuffer{44100, 2, std::vector<std::int16_t>(3528, 0)});
        clock.advance(Spectrum::kRefreshMs);
    }
    EXPECT_TRUE(allZero());
    const int settled = changes;
    // Once everything is zero, ten more refresh periods emit no change.
    clock.advance(10 * Spectrum::kRefreshMs);
    EXPECT_EQ(changes, settled);
}

} // namespace
