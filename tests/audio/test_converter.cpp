#include "audio/converter.h"
#include "playbacktestsounds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ConvertCase
{
    int inRate;
    int inChannels;
    int outRate;
    int outChannels;
    PcmConverter::Quality quality;
};

class ConverterTone : public ::testing::TestWithParam<ConvertCase>
{};

// A tone keeps its pitch and level through any change of rate and channel count, and the
// length follows the rate to the frame.
TEST_P(ConverterTone, KeepsPitchLevelAndLength)
{
    const ConvertCase c = GetParam();
    const PcmBuffer in = TestSounds::tone(c.inRate, c.inChannels, 1000, 1000, 16000);
    const PcmBuffer out = PcmConverter::convert(in, c.outRate, c.outChannels, c.quality);
    EXPECT_EQ(out.sampleRate, c.outRate);
    EXPECT_EQ(out.channels, c.outChannels);
    EXPECT_NEAR(double(out.frames()), double(c.outRate), 1.0);
    EXPECT_NEAR(TestSounds::crossingsPerSecond(out), 2000, 20);
    // Away from the filter's run-in at the edges, the peak stays that of the tone.
    const std::int64_t from = out.frames() / 4 * out.channels;
    const std::int64_t to = out.frames() * 3 / 4 * out.channels;
    EXPECT_NEAR(TestSounds::peak(out.samples.data() + from, to - from), 16000, 16000 * 0.03);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConverterTone,
                         ::testing::Values(ConvertCase{22050, 1, 44100, 2, PcmConverter::Quality::Fast},
                                           ConvertCase{48000, 2, 44100, 2, PcmConverter::Quality::Fast},
                                           ConvertCase{44100, 2, 22050, 1, PcmConverter::Quality::Fine},
                                           ConvertCase{8000, 1, 44100, 2, PcmConverter::Quality::Fine},
                                           ConvertCase{44100, 1, 44100, 2, PcmConverter::Quality::Fast}));

// Block by block gives what the whole buffer gives.
TEST(Converter, StreamingInBlocksMatchesOneGo)
{
    const PcmBuffer in = TestSounds::tone(22050, 1, 700, 440, 12000);
    const PcmBuffer whole = PcmConverter::convert(in, 44100, 2, PcmConverter::Quality::Fine);
    PcmConverter converter(22050, 1, 44100, 2, PcmConverter::Quality::Fine);
    std::vector<std::int16_t> streamed;
    for (std::int64_t f = 0; f < in.frames(); f += 1001)
        converter.convert(in.samples.data() + f, std::min<std::int64_t>(1001, in.frames() - f), streamed);
    converter.finish(streamed);
    ASSERT_EQ(streamed.size(), whole.samples.size());
    int worst = 0;
    for (std::size_t i = 0; i < streamed.size(); ++i)
        worst = std::max(worst, std::abs(streamed[i] - whole.samples[i]));
    EXPECT_LE(worst, 2);
}

// Channels fold to their mean and copy up unchanged.
TEST(Converter, ChannelsFoldAndSpread)
{
    PcmBuffer stereo;
    stereo.sampleRate = 8000;
    stereo.channels = 2;
    stereo.samples = {1000, 3000, -2000, 0, 32767, 32767};
    const PcmBuffer mono = PcmConverter::convert(stereo, 8000, 1);
    EXPECT_EQ(mono.samples, (std::vector<std::int16_t>{2000, -1000, 32767}));
    const PcmBuffer back = PcmConverter::convert(mono, 8000, 2);
    EXPECT_EQ(back.samples, (std::vector<std::int16_t>{2000, 2000, -1000, -1000, 32767, 32767}));
}

} // namespace
