#include "audio/converter.h"
#include "audio/decoder.h"
#include "audio/ratedoubler.h"
#include "playbacktestsounds.h"

#include <samplerate.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// libsamplerate on the same input, as 16-bit samples.
std::vector<std::int16_t> libsamplerateDoubled(const PcmBuffer &in, int converter)
{
    std::vector<float> floatIn(in.samples.size());
    src_short_to_float_array(in.samples.data(), floatIn.data(), int(floatIn.size()));
    std::vector<float> floatOut(floatIn.size() * 2 + 64);
    SRC_DATA data{};
    data.data_in = floatIn.data();
    data.input_frames = long(in.frames());
    data.data_out = floatOut.data();
    data.output_frames = long(floatOut.size()) / in.channels;
    data.src_ratio = 2.0;
    EXPECT_EQ(src_simple(&data, converter, in.channels), 0);
    std::vector<std::int16_t> out(std::size_t(data.output_frames_gen) * std::size_t(in.channels));
    src_float_to_short_array(floatOut.data(), out.data(), int(out.size()));
    return out;
}

struct Difference
{
    int worst = 0;  // largest difference of one sample, in 16-bit steps (LSB)
    double rms = 0; // root mean square difference, in LSB
};

// Compares two equally long sounds, leaving out `edge` samples at either end.
Difference difference(const std::vector<std::int16_t> &a, const std::vector<std::int16_t> &b,
                      std::size_t edge = 0)
{
    EXPECT_EQ(a.size(), b.size());
    Difference d;
    double squares = 0;
    std::size_t count = 0;
    for (std::size_t i = edge; i + edge < std::min(a.size(), b.size()); ++i) {
        const int diff = std::abs(a[i] - b[i]);
        d.worst = std::max(d.worst, diff);
        squares += double(diff) * diff;
        ++count;
    }
    d.rms = count ? std::sqrt(squares / double(count)) : 0;
    return d;
}

PcmBuffer chirp(int sampleRate, int ms, double fromHz, double toHz, int amplitude)
{
    PcmBuffer pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = 1;
    const std::int64_t frames = std::int64_t(sampleRate) * ms / 1000;
    double phase = 0;
    for (std::int64_t f = 0; f < frames; ++f) {
        const double hz = fromHz + (toHz - fromHz) * double(f) / double(frames);
        phase += 2 * M_PI * hz / sampleRate;
        pcm.samples.push_back(std::int16_t(std::lrint(amplitude * std::sin(phase))));
    }
    return pcm;
}

struct ToneCase
{
    const char *name;
    PcmBuffer in;
};

class RateDoublerAgainstLibsamplerate : public ::testing::TestWithParam<ToneCase>
{};

// Within the pass band the doubled sound is libsamplerate's best sinc to the sample: no
// sample more than 2 LSB (1/16384 of full scale) apart. The first and last 1000 samples
// are left out: these tones start and stop at full level, a click whose spread depends on
// each filter's length (the course's clips start and end in silence).
TEST_P(RateDoublerAgainstLibsamplerate, TonesAgreeToTwoLsb)
{
    const PcmBuffer &in = GetParam().in;
    const PcmBuffer doubled = PcmConverter::convert(in, in.sampleRate * 2, in.channels);
    ASSERT_EQ(doubled.frames(), in.frames() * 2);
    const Difference d = difference(doubled.samples, libsamplerateDoubled(in, SRC_SINC_BEST_QUALITY), 1000);
    EXPECT_LE(d.worst, 2) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Tones, RateDoublerAgainstLibsamplerate,
    ::testing::Values(ToneCase{"440 Hz", TestSounds::tone(22050, 1, 500, 440, 30000)},
                      ToneCase{"8 kHz", TestSounds::tone(22050, 1, 500, 8000, 30000)},
                      ToneCase{"stereo 2.5 kHz", TestSounds::tone(22050, 2, 500, 2500, 20000)},
                      ToneCase{"sweep 50 Hz to 8 kHz", chirp(22050, 800, 50, 8000, 25000)},
                      ToneCase{"8000 to 16000 Hz", TestSounds::tone(8000, 1, 500, 1000, 20000)}));

// Spoken Italian, whole, fricatives up to the top of the band included: the doubler is
// nearer libsamplerate's best sinc than libsamplerate's own medium sinc (what the MP3
// writer used before) is, and within 0.5 % of full scale (164 LSB) of it everywhere.
TEST(RateDoubler, SpeechIsNearerTheBestSincThanTheMediumSincIs)
{
    const DecodedSound sound = AudioDecoder::decodeFile(TestSounds::path(QStringLiteral("sentence.wav")));
    ASSERT_TRUE(sound.ok());
    ASSERT_EQ(sound.pcm.sampleRate, 22050);
    const std::vector<std::int16_t> best = libsamplerateDoubled(sound.pcm, SRC_SINC_BEST_QUALITY);
    const Difference doubler =
        difference(PcmConverter::convert(sound.pcm, 44100, sound.pcm.channels).samples, best);
    const Difference medium = difference(libsamplerateDoubled(sound.pcm, SRC_SINC_MEDIUM_QUALITY), best);
    EXPECT_LE(doubler.worst, 164);
    EXPECT_LE(doubler.worst, medium.worst);
    EXPECT_LT(doubler.rms, medium.rms);
}

// Every input sample comes through untouched in the even output frames, and a constant
// stays that constant (unit gain at 0 Hz, no ripple) away from the silence at the edges.
TEST(RateDoubler, KeepsTheInputSamplesAndUnitGain)
{
    const PcmBuffer in = TestSounds::constant(22050, 2, 2000, 12345);
    RateDoubler doubler(2);
    std::vector<std::int16_t> out;
    doubler.process(in.samples.data(), in.frames(), out);
    doubler.finish(out);
    ASSERT_EQ(out.size(), in.samples.size() * 2);
    for (std::int64_t f = 0; f < in.frames(); ++f)
        ASSERT_EQ(out[std::size_t(4 * f)], 12345) << f;
    for (std::size_t i = 2 * 2 * RateDoubler::kTaps; i + 2 * 2 * RateDoubler::kTaps < out.size(); ++i)
        ASSERT_EQ(out[i], 12345) << i;
}

// Blocks of any size, down to one frame and to nothing at all, give exactly what one
// block gives; a tail shorter than the filter still comes out whole at finish().
TEST(RateDoubler, BlocksOfAnySizeGiveTheSameOutput)
{
    const PcmBuffer in = chirp(22050, 300, 100, 10000, 20000);
    RateDoubler whole(1);
    std::vector<std::int16_t> expected;
    whole.process(in.samples.data(), in.frames(), expected);
    whole.finish(expected);
    for (const std::int64_t block :
         {std::int64_t(1), std::int64_t(7), std::int64_t(31), std::int64_t(4096)}) {
        RateDoubler doubler(1);
        std::vector<std::int16_t> out;
        for (std::int64_t f = 0; f < in.frames(); f += block) {
            doubler.process(in.samples.data() + f, std::min(block, in.frames() - f), out);
            doubler.process(nullptr, 0, out);
        }
        doubler.finish(out);
        doubler.finish(out); // spent: nothing more
        EXPECT_EQ(out, expected) << "blocks of " << block;
    }
    RateDoubler shortOne(1);
    std::vector<std::int16_t> out;
    shortOne.process(in.samples.data(), 5, out);
    EXPECT_TRUE(out.empty());
    shortOne.finish(out);
    EXPECT_EQ(out.size(), 10u);
}

// Full-scale square waves overshoot in the filter: the output is clipped, not wrapped.
TEST(RateDoubler, OvershootIsClippedNotWrapped)
{
    PcmBuffer square;
    square.sampleRate = 22050;
    square.channels = 1;
    for (int i = 0; i < 2000; ++i)
        square.samples.push_back((i / 10) % 2 ? std::int16_t(-32768) : std::int16_t(32767));
    const PcmBuffer out = PcmConverter::convert(square, 44100, 1);
    for (std::size_t i = 1; i + 1 < out.samples.size(); i += 2) {
        const std::int16_t before = out.samples[i - 1];
        const std::int16_t after = out.samples[i + 1];
        // Between two equal full-scale samples the interpolated one has the same sign.
        if (before == after) {
            ASSERT_EQ(out.samples[i] > 0, before > 0) << i;
        }
    }
}

} // namespace
