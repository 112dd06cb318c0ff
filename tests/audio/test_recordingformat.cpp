/*
 * Checks RecordingConverter, which turns device samples of any rate, channel count and sample
 * format into interleaved 16-bit samples at a chosen rate and channel count. deviceSine makes
 * device bytes for a sine, measure reads the peak and the pitch of one output channel back, and
 * each parameterised case converts its input once whole and once in random-sized pieces, which
 * must come out identical. A separate test pins exact values for same-format copies, float
 * clipping and 8-bit widening.
 */
#include "audio/recordingformat.h"
#include "recording_fakeinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Device samples of a sine at `hz` in any format; channel c carries amplitude/(c + 1), so
// a converter that mixes up channels shows it.
std::vector<unsigned char> deviceSine(const InputFormat &f, double hz, double seconds, double amplitude)
{
    // Frames are rounded to the nearest whole one: 0.5 s at 22050 Hz gives 11025 frames.
    const auto frames = std::size_t(std::lround(seconds * f.sampleRate));
    std::vector<unsigned char> out(frames * std::size_t(f.bytesPerFrame()));
    unsigned char *p = out.data();
    for (std::size_t i = 0; i < frames; ++i) {
        const double s = std::sin(2.0 * std::numbers::pi * hz * double(i) / f.sampleRate);
        for (int c = 0; c < f.channels; ++c) {
            const double v = amplitude / (c + 1) * s;
            switch (f.sampleFormat) {
            case InputSampleFormat::UInt8:
                *p = (unsigned char)std::lround(128.0 + v * 127.0);
                break;
            case InputSampleFormat::Int16: {
                const auto x = std::int16_t(std::lround(v * 32767.0));
                std::memcpy(p, &x, 2);
                break;
            }
            case InputSampleFormat::Int32: {
                const auto x = std::int32_t(std::llround(v * 2147483647.0));
                std::memcpy(p, &x, 4);
                break;
            }
            case InputSampleFormat::Float: {
                const auto x = float(v);
                std::memcpy(p, &x, 4);
                break;
            }
            }
            // The pointer advances one sample per channel, so a frame holds the channels in order.
            p += f.bytesPerSample();
        }
    }
    return out;
}

struct Channel
{
    double peak;
    double hz;
};

// The peak is scaled by 32768, and the pitch is negative-to-non-negative crossings per second: 441
// Hz over 22050 output frames at 44100 Hz gives about 220 crossings, 220 × 44100 / 22050 = 440 Hz,
// inside the 3 Hz tolerance.
Channel measure(const std::vector<std::int16_t> &s, int channels, int channel, int rate)
{
    const std::size_t frames = s.size() / std::size_t(channels);
    int peak = 0;
    int rising = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        const int v = s[f * std::size_t(channels) + std::size_t(channel)];
        peak = std::max(peak, std::abs(v));
        if (f > 0 && s[(f - 1) * std::size_t(channels) + std::size_t(channel)] < 0 && v >= 0)
            ++rising;
    }
    return {peak / 32768.0, rising * double(rate) / double(frames)};
}

struct FormatCase
{
    const char *name;
    InputFormat in;
    int outRate;
    int outChannels;
    double amplitude;
    std::vector<double> expectedPeaks; // per output channel, relative to full scale
    double tolerance;                  // of the peaks
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConverterFormats : public ::testing::TestWithParam<FormatCase>
{};

// Whatever the device format, the output has the right rate, channels, length, pitch
// and level, and comes out the same however the input is cut into blocks.
TEST_P(ConverterFormats, KeepLengthPitchLevelAndChannels)
{
    const FormatCase &c = GetParam();
    const double seconds = 0.5;
    const auto data = deviceSine(c.in, 441.0, seconds, c.amplitude);
    const std::int64_t frames = std::int64_t(data.size()) / c.in.bytesPerFrame();

    RecordingConverter whole(c.in, c.outRate, c.outChannels);
    std::vector<std::int16_t> out;
    whole.convert(data.data(), frames, out);
    whole.flush(out);

    ASSERT_EQ(out.size() % std::size_t(c.outChannels), 0u);
    const auto outFrames = std::int64_t(out.size()) / c.outChannels;
    // For 8 kHz input, 4000 frames × 44100 / 8000 = 22050 output frames, give or take one.
    EXPECT_NEAR(double(outFrames), double(frames) * c.outRate / c.in.sampleRate, 1.0);
    EXPECT_NEAR(double(outFrames), double(whole.expectedFrames(frames)), 1.0);
    for (int ch = 0; ch < c.outChannels; ++ch) {
        SCOPED_TRACE(ch);
        const Channel m = measure(out, c.outChannels, ch, c.outRate);
        EXPECT_NEAR(m.peak, c.expectedPeaks[std::size_t(ch)], c.tolerance);
        EXPECT_NEAR(m.hz, 441.0, 3.0);
    }

    // A fixed seed keeps the piece sizes the same on every run; pieces are 1 to 700 frames, cut
    // short at the end.
    std::mt19937 random(7);
    RecordingConverter pieces(c.in, c.outRate, c.outChannels);
    std::vector<std::int16_t> cut;
    for (std::int64_t at = 0; at < frames;) {
        const std::int64_t n =
            std::min<std::int64_t>(frames - at, std::uniform_int_distribution<int>(1, 700)(random));
        pieces.convert(data.data() + at * c.in.bytesPerFrame(), n, cut);
        at += n;
    }
    pieces.flush(cut);
    // Exact equality means the converter carries its state across calls, so block edges leave no
    // trace.
    EXPECT_EQ(cut, out);
}

// Channel c of the input has amplitude / (c + 1), so stereo 0.8 gives peaks 0.8 and 0.4, mono is
// copied to both outputs, six channels keep the first two levels, and stereo 0.8 to mono averages
// (0.8 + 0.4) / 2 = 0.6. Coarser or resampled input gets a wider tolerance, up to 0.03 for 8-bit.
INSTANTIATE_TEST_SUITE_P(
    Recording, ConverterFormats,
    ::testing::Values(
        FormatCase{"stereo16_44k", {44100, 2, InputSampleFormat::Int16}, 44100, 2, 0.8, {0.8, 0.4}, 0.001},
        FormatCase{"mono16_22k", {22050, 1, InputSampleFormat::Int16}, 44100, 2, 0.5, {0.5, 0.5}, 0.01},
        FormatCase{"mono16_8k", {8000, 1, InputSampleFormat::Int16}, 44100, 2, 0.5, {0.5, 0.5}, 0.02},
        FormatCase{"stereoFloat_48k", {48000, 2, InputSampleFormat::Float}, 44100, 2, 0.9, {0.9, 0.45}, 0.01},
        FormatCase{"surround32_48k", {48000, 6, InputSampleFormat::Int32}, 44100, 2, 0.6, {0.6, 0.3}, 0.01},
        FormatCase{"stereo8_11k", {11025, 2, InputSampleFormat::UInt8}, 44100, 2, 0.7, {0.7, 0.35}, 0.03},
        FormatCase{"stereo16_to_mono16k", {44100, 2, InputSampleFormat::Int16}, 16000, 1, 0.8, {0.6}, 0.02}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordingConverter, SameFormatIsCopiedBitForBitAndExtremesClip)
{
    // Eight samples are four stereo frames, and same-format output must equal the input sample for
    // sample.
    const std::vector<std::int16_t> in{0, -1, 1, 32767, -32768, 12345, -23456, 7};
    RecordingConverter copy({44100, 2, InputSampleFormat::Int16}, 44100, 2);
    std::vector<std::int16_t> out;
    copy.convert(in.data(), 4, out);
    EXPECT_EQ(out, in);

    // Values beyond ±1 clip to the 16-bit ends, and exactly 1.0 and -1.0 land on 32767 and -32768.
    const float overdriven[] = {1.5f, -2.0f, 1.0f, -1.0f};
    RecordingConverter clip({44100, 1, InputSampleFormat::Float}, 44100, 1);
    std::vector<std::int16_t> clipped;
    clip.convert(overdriven, 4, clipped);
    EXPECT_EQ(clipped, (std::vector<std::int16_t>{32767, -32768, 32767, -32768}));

    // Each byte becomes (b - 128) × 256: 128 gives 0, 0 gives -32768, 255 gives 32512 and 64 gives
    // -16384.
    const unsigned char bytes[] = {128, 0, 255, 64};
    RecordingConverter u8({44100, 1, InputSampleFormat::UInt8}, 44100, 1);
    std::vector<std::int16_t> widened;
    u8.convert(bytes, 4, widened);
    EXPECT_EQ(widened, (std::vector<std::int16_t>{0, -32768, 32512, -16384}));
}

} // namespace
