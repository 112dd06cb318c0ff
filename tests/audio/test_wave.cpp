/*
 * Checks the waveform pictures made by the playback service. A sound is loaded into a numbered
 * player slot, analysed and rendered to an image, and helpers count its inked columns and stroke
 * heights. The analysis result is announced through the WaveAnalysisStop signal only after the
 * clock advances one pump interval. That signal carries the player, the natural width and the
 * generation number that AnalyseWave returned. The tests cover the common scale, squeezing into a
 * narrow picture, raising a quiet sound in Recording mode, empty input and dropping stale
 * analyses. A last test calls Wave::analyse directly.
 */
#include "audio/audiooutput.h"
#include "audio/playback.h"
#include "audio/wave.h"
#include "playbacktestsounds.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// These exact ARGB values are what SetUp gives both slots, so the helpers can tell ink from
// background by plain equality.
constexpr QRgb kBackground = 0xff2040a0u;
constexpr QRgb kInk = 0xffe0e0e0u;

// Columns of the picture that hold any foreground pixel.
std::vector<int> inkedColumns(const QImage &image)
{
    // The inner loop breaks at the first ink pixel, so each column appears once and the result is
    // in ascending order.
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == kInk) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// Height of the tallest foreground stroke.
int tallest(const QImage &image)
{
    // Counts every ink pixel in a column, not one unbroken run, and keeps the largest count over
    // all columns.
    int best = 0;
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixel(x, y) == kInk;
        best = std::max(best, n);
    }
    return best;
}

// Any blended or third colour fails, so an antialiased picture would not pass.
bool onlyTwoColours(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kInk && image.pixel(x, y) != kBackground)
                return false;
    return true;
}

PcmBuffer silenceThenTone(int ms)
{
    // 44100*ms/2000 frames is ms/2 milliseconds of silence. For ms = 1000 that is 22050 frames,
    // half a second, and the tone of ms/2 milliseconds follows it.
    PcmBuffer pcm = TestSounds::constant(44100, 2, 44100 * ms / 2000, 0);
    const PcmBuffer tone = TestSounds::tone(44100, 2, ms / 2, 200, 20000);
    pcm.samples.insert(pcm.samples.end(), tone.samples.begin(), tone.samples.end());
    return pcm;
}

class WavePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.start();
        // Every stop signal is recorded, so tests can count deliveries and match generations.
        QObject::connect(&service, &SoundPlay::WaveAnalysisStop, &service,
                         [this](int player, int width, quint64 generation) {
                             stops.push_back({player, width, generation});
                         });
        service.SetWaveColours(1, kBackground, kInk);
        service.SetWaveColours(2, kBackground, kInk);
    }
    struct Stop
    {
        int player;
        int width;
        quint64 generation;
    };
    TestProgram program;
    // The silent output runs on the same clock, so nothing is pumped until a test advances
    // program.clock. program is declared first, so its clock exists before the service is built.
    PlaybackService service{program.clock, std::make_unique<SilentOutput>(program.clock)};
    std::vector<Stop> stops;
};

// The whole sound is drawn at 200 pixels a second from the left edge, in the two colours;
// the silent first half is a flat line and the tone fills the second half.
TEST_F(WavePictures, WholeSoundInTheTwoColoursAtTheCommonScale)
{
    ASSERT_TRUE(service.LoadRecording(1, silenceThenTone(1000)));
    service.Play(1);
    service.PrepareWaveAnalysis(1, Wave::Reference);
    const quint64 generation = service.AnalyseWave(1, 1000, 1000);
    // The generation comes back at once, but the result only arrives once the clock is pumped.
    EXPECT_TRUE(stops.empty()) << "delivered inside the call";
    program.clock.advance(PlaybackService::kPumpMs);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].player, 1);
    // One second at 200 pixels a second gives a natural width of 200.
    EXPECT_EQ(stops[0].width, 200);
    EXPECT_EQ(stops[0].generation, generation);

    // The image keeps the requested 320 columns; the sound fills columns 0 to 199 and the rest is
    // background.
    const WavePicture picture = service.RenderWave(1, 320, 100);
    EXPECT_EQ(picture.image.size(), QSize(320, 100));
    EXPECT_EQ(picture.width, 200);
    EXPECT_TRUE(onlyTwoColours(picture.image));
    const std::vector<int> inked = inkedColumns(picture.image);
    ASSERT_FALSE(inked.empty());
    EXPECT_EQ(inked.front(), 0);
    EXPECT_EQ(inked.back(), 199) << "drawn beyond the sound";
    // Silence: one pixel on the centre line; the tone: most of the height.
    int silentHeight = 0;
    // Column 50 is 0.25 s into the silent half and column 150 is 0.75 s into the tone.
    for (int y = 0; y < 100; ++y)
        silentHeight += picture.image.pixel(50, y) == kInk;
    EXPECT_EQ(silentHeight, 1);
    int toneHeight = 0;
    for (int y = 0; y < 100; ++y)
        toneHeight += picture.image.pixel(150, y) == kInk;
    EXPECT_GT(toneHeight, 50);
}

// A picture narrower than the sound's natural width holds the whole sound compressed.
TEST_F(WavePictures, NarrowPictureHoldsTheWholeSound)
{
    ASSERT_TRUE(service.LoadRecording(1, silenceThenTone(3000)));
    service.AnalyseWave(1, 1000, 1000);
    // Three seconds would be 600 pixels wide, so in 300 columns each column holds 10 ms and the
    // width reported is 300.
    const WavePicture picture = service.RenderWave(1, 300, 60);
    EXPECT_EQ(picture.width, 300);
    const std::vector<int> inked = inkedColumns(picture.image);
    EXPECT_EQ(inked.size(), 300u);
    EXPECT_GT(tallest(picture.image), 30); // a 0.6 full-scale tone in 60 rows
}

// A recording is raised to its peak (microphones differ); a reference keeps its level.
TEST_F(WavePictures, RecordingModeRaisesAQuietSound)
{
    // The same quiet tone goes into both slots; only the mode given to PrepareWaveAnalysis
    // differs.
    const PcmBuffer quiet = TestSounds::tone(44100, 2, 500, 300, 2500);
    ASSERT_TRUE(service.LoadRecording(1, quiet));
    ASSERT_TRUE(service.LoadRecording(2, quiet));
    service.PrepareWaveAnalysis(1, Wave::Reference);
    service.PrepareWaveAnalysis(2, Wave::Recording);
    service.AnalyseWave(1);
    service.AnalyseWave(2);
    const int reference = tallest(service.RenderWave(1, 200, 101).image);
    const int recording = tallest(service.RenderWave(2, 200, 101).image);
    EXPECT_LT(reference, 10);
    EXPECT_GT(recording, 90);
}

TEST_F(WavePictures, NothingToDrawGivesWidthZeroAndABlankPicture)
{
    // Slot 2 was never loaded, yet a stop is still announced, with width 0.
    service.PrepareWaveAnalysis(2, Wave::Recording);
    service.AnalyseWave(2, 1000, 1000);
    program.clock.advance(PlaybackService::kPumpMs);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].width, 0);
    const WavePicture picture = service.RenderWave(2, 100, 40);
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(inkedColumns(picture.image).empty());
    EXPECT_EQ(picture.image.pixel(0, 0), kBackground);
}

// An analysis whose caller has gone can be dropped: by cancelling, by preparing the
// next, or by comparing generations.
TEST_F(WavePictures, LateAnalysesCanBeDropped)
{
    ASSERT_TRUE(service.LoadRecording(1, silenceThenTone(400)));
    service.AnalyseWave(1);
    // Cancelling before the pump interval means no stop is ever delivered.
    service.CancelWaveAnalysis(1);
    program.clock.advance(50);
    EXPECT_TRUE(stops.empty());

    service.AnalyseWave(1);
    service.PrepareWaveAnalysis(1, Wave::Reference);
    program.clock.advance(50);
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(service.RenderWave(1, 100, 40).width, 0) << "preparing keeps the old analysis";

    const quint64 first = service.AnalyseWave(1);
    // Both requests are delivered and generations increase, so a caller keeps only the stop whose
    // generation matches its latest request.
    const quint64 second = service.AnalyseWave(1);
    program.clock.advance(50);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_LT(first, second);
    EXPECT_EQ(stops[1].generation, second);
}

TEST(WaveOutline, NaturalWidthFollowsTheLengthUpToTheCap)
{
    // Width is duration times 200, whatever the rate or channels: 2 s gives 400 and 0.25 s gives
    // 50. Nine seconds would be 1800, so it is capped by the third argument, 1000 here and 600
    // below.
    EXPECT_EQ(Wave::analyse(TestSounds::tone(44100, 1, 2000, 100, 1000), 1000, 1000, false).naturalWidth,
              400);
    EXPECT_EQ(Wave::analyse(TestSounds::tone(22050, 2, 250, 100, 1000), 1000, 1000, false).naturalWidth, 50);
    EXPECT_EQ(Wave::analyse(TestSounds::tone(44100, 2, 9000, 100, 1000), 1000, 1000, false).naturalWidth,
              1000);
    EXPECT_EQ(Wave::analyse(TestSounds::tone(44100, 2, 9000, 100, 1000), 1000, 600, false).naturalWidth, 600);
    EXPECT_TRUE(Wave::analyse(PcmBuffer{}, 1000, 1000, false).isEmpty());
}

} // namespace
