/*
 * Doubles a sound's sample rate. Each input frame is copied to an even output frame, and the odd
 * frame after it is interpolated by a Kaiser-windowed sinc filter of kTaps taps. Per channel,
 * input is appended to a float history that starts with kHalf − 1 zeros. process emits every frame
 * whose later half of the filter has arrived and erases what it used, and finish pads kHalf zeros
 * to emit the rest. After finish, further calls do nothing.
 */
#include "ratedoubler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kHalf = RateDoubler::kTaps / 2;
constexpr double kKaiserBeta = 8.6;  // about 90 dB of stop band at this length
constexpr std::int64_t kBlock = 512; // odd outputs computed together, so the loop vectorises

// Uses the power series: each term is the previous one times (x / 2k)², summed until a term falls
// below 1e-17 of the sum or 49 terms have been added.
double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

// Tap j weighs input frame n − kHalf + 1 + j for the output half-way between n and n + 1.
std::array<float, RateDoubler::kTaps> makeTaps()
{
    std::array<double, RateDoubler::kTaps> taps{};
    double sum = 0.0;
    for (int j = 0; j < RateDoubler::kTaps; ++j) {
        // d measures from the half-way point, so it is never zero and the sinc has no 0/0. For
        // example, j = kHalf − 1 gives −0.5 and j = kHalf gives 0.5.
        const double d = j - kHalf + 0.5;
        const double sinc = std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
        // r stays strictly between −1 and 1 across the taps, so the square root's argument is
        // positive.
        const double r = d / (kHalf + 0.5);
        const double window = besselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / besselI0(kKaiserBeta);
        taps[std::size_t(j)] = sinc * window;
        sum += taps[std::size_t(j)];
    }
    std::array<float, RateDoubler::kTaps> result{};
    // Exactly unit gain at 0 Hz: a constant stays the same constant.
    for (int j = 0; j < RateDoubler::kTaps; ++j)
        result[std::size_t(j)] = float(taps[std::size_t(j)] / sum);
    return result;
}

const std::array<float, RateDoubler::kTaps> &taps()
{
    // Built on first use; the language runs the initialisation of a function-local static once,
    // even across threads.
    static const std::array<float, RateDoubler::kTaps> made = makeTaps();
    return made;
}

std::int16_t toSample(float value)
{
    // The value is rounded to nearest and then clipped, because the filter's overshoot can pass 16
    // bits.
    return std::int16_t(std::clamp(std::lrint(value), -32768L, 32767L));
}

} // namespace

// There is at least one channel, so m_history[0] exists for the frame counts below.
RateDoubler::RateDoubler(int channels)
    : m_channels(std::max(1, channels))
    , m_history(std::size_t(m_channels), std::vector<float>(std::size_t(kHalf - 1), 0.f))
{
}

void RateDoubler::process(const std::int16_t *in, std::int64_t frames, std::vector<std::int16_t> &out)
{
    if (m_finished || frames <= 0)
        return;
    for (int c = 0; c < m_channels; ++c) {
        std::vector<float> &h = m_history[std::size_t(c)];
        // History left by earlier calls stays in front of the new frames, so the filter runs
        // across call boundaries.
        const std::size_t start = h.size();
        h.resize(start + std::size_t(frames));
        for (std::int64_t f = 0; f < frames; ++f)
            h[start + std::size_t(f)] = float(in[f * m_channels + c]);
    }
    // Frame n can be emitted once frame n + kHalf has arrived.
    const std::int64_t ready = std::int64_t(m_history[0].size()) - (kTaps - 1);
    if (ready > 0)
        produce(ready, out);
}

void RateDoubler::finish(std::vector<std::int16_t> &out)
{
    if (m_finished)
        return;
    m_finished = true;
    // Padding kHalf zeros after the last frame brings the final input frames up to the ready
    // count.
    for (std::vector<float> &h : m_history)
        h.resize(h.size() + std::size_t(kHalf), 0.f);
    const std::int64_t rest = std::int64_t(m_history[0].size()) - (kTaps - 1);
    if (rest > 0)
        produce(rest, out);
}

void RateDoubler::produce(std::int64_t count, std::vector<std::int16_t> &out)
{
    const std::array<float, kTaps> &t = taps();
    const std::size_t base = out.size();
    // Every input frame yields two output frames, so 3 frames in stereo add 12 samples.
    out.resize(base + std::size_t(count) * 2 * std::size_t(m_channels));
    std::int16_t *dst = out.data() + base;
    m_odd.resize(std::size_t(kBlock));
    for (int c = 0; c < m_channels; ++c) {
        const float *x = m_history[std::size_t(c)].data();
        // The work runs in blocks of kBlock frames, so m_odd is sized once and the inner loop runs
        // over contiguous samples.
        for (std::int64_t from = 0; from < count; from += kBlock) {
            const std::int64_t n = std::min(kBlock, count - from);
            float *acc = m_odd.data();
            std::fill_n(acc, n, 0.f);
            const float *window = x + from;
            for (int j = 0; j < kTaps; ++j) {
                const float tap = t[std::size_t(j)];
                const float *src = window + j;
                for (std::int64_t i = 0; i < n; ++i)
                    acc[i] += tap * src[i];
            }
            for (std::int64_t i = 0; i < n; ++i) {
                const std::int64_t frame = from + i;
                dst[(2 * frame) * m_channels + c] = toSample(x[frame + kHalf - 1]);
                dst[(2 * frame + 1) * m_channels + c] = toSample(acc[i]);
            }
        }
    }
    // Only the emitted frames are dropped, which leaves exactly kTaps − 1 frames of history for
    // the next call.
    for (std::vector<float> &h : m_history)
        h.erase(h.begin(), h.begin() + std::ptrdiff_t(count));
}
