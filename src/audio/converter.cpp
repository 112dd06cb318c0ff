/*
 * Converts interleaved 16-bit frames in three stages: mapChannels folds the input down to the
 * smaller of the two channel counts, the rate stage runs on that narrow signal (RateDoubler for an
 * exact doubling, a libsamplerate state for any other change, nothing for equal rates), and spread
 * widens the result to the output channel count, appending to the caller's vector. The scratch
 * vectors are members reused from call to call. finish() comes after the last convert(), and once
 * the converter is spent or was never valid, both append nothing.
 */
#include "converter.h"

#include "ratedoubler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace {

// Bounds the float output scratch: at 48000 to 44100 Hz a full slice makes room for ceil(8192 ×
// 0.91875) + 64 = 7591 frames.
constexpr std::int64_t kSlice = 8192; // input frames per libsamplerate call

} // namespace

PcmConverter::PcmConverter(int inRate, int inChannels, int outRate, int outChannels, Quality quality)
    : m_inRate(inRate)
    , m_inChannels(inChannels)
    , m_outRate(outRate)
    , m_outChannels(outChannels)
    , m_workChannels(std::min(inChannels, outChannels))
{
    // Any rate or channel count of zero or less leaves m_valid false.
    if (inRate <= 0 || outRate <= 0 || inChannels <= 0 || outChannels <= 0)
        return;
    // An exact doubling makes no libsamplerate state; equal rates make neither, so only the
    // channel mapping is done.
    if (outRate == 2 * inRate) {
        m_doubler = std::make_unique<RateDoubler>(m_workChannels);
    } else if (inRate != outRate) {
        int error = 0;
        m_src = src_new(quality == Quality::Fine ? SRC_SINC_MEDIUM_QUALITY : SRC_SINC_FASTEST, m_workChannels,
                        &error);
        // If libsamplerate cannot create its state, the converter stays invalid.
        if (!m_src)
            return;
    }
    m_valid = true;
}

PcmConverter::~PcmConverter()
{
    if (m_src)
        src_delete(m_src);
}

void PcmConverter::mapChannels(const std::int16_t *in, std::int64_t frames, int toChannels,
                               std::vector<std::int16_t> &out) const
{
    out.resize(std::size_t(frames * toChannels));
    if (toChannels == m_inChannels) {
        std::copy(in, in + frames * toChannels, out.begin());
        return;
    }
    // Each output channel is the mean of the input channels that fold onto it.
    for (std::int64_t f = 0; f < frames; ++f) {
        const std::int16_t *src = in + f * m_inChannels;
        for (int c = 0; c < toChannels; ++c) {
            int sum = 0;
            int count = 0;
            // Input channel i folds onto output channel i mod toChannels: six channels to two
            // average 0, 2 and 4 into the first and 1, 3 and 5 into the second, and stereo to mono
            // averages both; the int sum cannot overflow before the division.
            for (int i = c; i < m_inChannels; i += toChannels) {
                sum += src[i];
                ++count;
            }
            out[std::size_t(f * toChannels + c)] = std::int16_t(count ? sum / count : 0);
        }
    }
}

void PcmConverter::spread(const std::int16_t *in, std::int64_t frames, std::vector<std::int16_t> &out) const
{
    // Appends after whatever out already holds, so successive blocks and the filter's tail follow
    // one another.
    const std::size_t start = out.size();
    out.resize(start + std::size_t(frames * m_outChannels));
    std::int16_t *dst = out.data() + start;
    if (m_workChannels == m_outChannels) {
        std::copy(in, in + frames * m_outChannels, dst);
        return;
    }
    // The work channels are never more than the output channels, so widening repeats them in turn:
    // mono to stereo writes the one sample to both sides.
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < m_outChannels; ++c)
            dst[f * m_outChannels + c] = in[f * m_workChannels + c % m_workChannels];
}

// Feeds libsamplerate one slice at a time; within a slice src_process is called again until the
// slice's input is used up and, for the last slice of the stream, until the filter yields no more
// tail.
void PcmConverter::resample(const float *in, std::int64_t frames, bool last, std::vector<std::int16_t> &out)
{
    const double ratio = double(m_outRate) / double(m_inRate);
    std::int64_t done = 0;
    // A do-while so that finish(), which passes 0 frames, still makes one pass with end_of_input
    // set.
    do {
        const std::int64_t slice = std::min(kSlice, frames - done);
        const bool finalSlice = last && done + slice == frames;
        // 64 frames of room above the ratio's estimate.
        const long room = long(std::ceil(double(slice) * ratio)) + 64;
        m_floatOut.resize(std::size_t(room) * std::size_t(m_workChannels));

        SRC_DATA data{};
        data.data_in = in + done * m_workChannels;
        data.input_frames = long(slice);
        data.data_out = m_floatOut.data();
        data.output_frames = room;
        data.src_ratio = ratio;
        data.end_of_input = finalSlice ? 1 : 0;
        for (;;) {
            // On a libsamplerate error the rest of this call's input is dropped; what was already
            // appended stays.
            if (src_process(m_src, &data) != 0)
                return;
            if (data.output_frames_gen > 0) {
                m_narrow.resize(std::size_t(data.output_frames_gen) * std::size_t(m_workChannels));
                src_float_to_short_array(m_floatOut.data(), reinterpret_cast<short *>(m_narrow.data()),
                                         int(m_narrow.size()));
                spread(m_narrow.data(), data.output_frames_gen, out);
            }
            if (data.input_frames_used == 0 && data.output_frames_gen == 0 && data.input_frames > 0)
                break; // the filter refuses to move: give up rather than spin
            data.data_in += data.input_frames_used * m_workChannels;
            data.input_frames -= data.input_frames_used;
            // At the end of input the filter keeps handing out its tail until it has none.
            if (data.input_frames == 0 && (!finalSlice || data.output_frames_gen == 0))
                break;
        }
        done += slice;
    } while (done < frames);
}

void PcmConverter::convert(const std::int16_t *in, std::int64_t frames, std::vector<std::int16_t> &out)
{
    if (!m_valid || m_finished || frames <= 0)
        return;
    mapChannels(in, frames, m_workChannels, m_mapped);
    // The doubler decides how many frames it hands back, so the count comes from the size of
    // m_narrow.
    if (m_doubler) {
        m_narrow.clear();
        m_doubler->process(m_mapped.data(), frames, m_narrow);
        spread(m_narrow.data(), std::int64_t(m_narrow.size()) / m_workChannels, out);
        return;
    }
    if (!m_src) {
        spread(m_mapped.data(), frames, out);
        return;
    }
    // libsamplerate works in floats, so the mapped samples are widened first; end_of_input stays
    // off until finish().
    m_floatIn.resize(m_mapped.size());
    src_short_to_float_array(reinterpret_cast<const short *>(m_mapped.data()), m_floatIn.data(),
                             int(m_mapped.size()));
    resample(m_floatIn.data(), frames, false, out);
}

void PcmConverter::finish(std::vector<std::int16_t> &out)
{
    if (!m_valid || m_finished)
        return;
    // Set before flushing, so a second finish() or a later convert() appends nothing.
    m_finished = true;
    if (m_doubler) {
        m_narrow.clear();
        m_doubler->finish(m_narrow);
        spread(m_narrow.data(), std::int64_t(m_narrow.size()) / m_workChannels, out);
        return;
    }
    if (!m_src)
        return;
    // Two zeros give a valid input pointer for a pass that reads no frames.
    const float none[2] = {0.f, 0.f};
    resample(none, 0, true, out);
}

PcmBuffer PcmConverter::convert(const PcmBuffer &in, int outRate, int outChannels, Quality quality)
{
    PcmBuffer result;
    result.sampleRate = outRate;
    result.channels = outChannels;
    // With the same rate and channels the samples are copied unchanged and no converter is made.
    if (in.sampleRate == outRate && in.channels == outChannels) {
        result.samples = in.samples;
        return result;
    }
    PcmConverter converter(in.sampleRate, in.channels, outRate, outChannels, quality);
    // Reserves the expected output plus 64 frames; max(1, …) keeps a zero input rate from dividing
    // by zero, and such a converter is invalid, leaving the samples empty.
    result.samples.reserve(std::size_t(double(in.frames()) * outRate / std::max(1, in.sampleRate) + 64) *
                           std::size_t(outChannels));
    converter.convert(in.samples.data(), in.frames(), result.samples);
    converter.finish(result.samples);
    return result;
}
