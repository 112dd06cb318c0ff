/*
 * Computes banded spectrum levels with FFTW: the constructor allocates FFTW buffers, plans a
 * real-to-complex transform and precomputes a Hann window and its gain, all under one process-wide
 * mutex that the destructor also takes. analyse() windows the newest samples, executes the plan
 * and turns each logarithmic band's strongest bin into a 0 … 1 level on a decibel scale.
 */
#include "spectrumanalyzer.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

// FFTW's planner is not thread-safe; only fftwf_execute is.
static std::mutex &plannerMutex()
{
    static std::mutex m;
    return m;
}

SpectrumAnalyzer::SpectrumAnalyzer()
{
    std::lock_guard lock(plannerMutex());
    m_in = fftwf_alloc_real(kFftSize);
    auto *out = fftwf_alloc_complex(kFftSize / 2 + 1);
    m_out = out;
    m_plan = fftwf_plan_dft_r2c_1d(kFftSize, m_in, out, FFTW_ESTIMATE);
    // The periodic Hann window sums to kFftSize / 2 = 1024, and a sine of amplitude A gives a bin
    // magnitude of about A·sum/2, so a gain of 2/sum maps it back to A.
    double sum = 0.0;
    for (int i = 0; i < kFftSize; ++i) {
        m_window[std::size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFftSize));
        sum += m_window[std::size_t(i)];
    }
    m_windowGain = float(2.0 / sum);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    std::lock_guard lock(plannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_plan));
    fftwf_free(m_out);
    fftwf_free(m_in);
}

double SpectrumAnalyzer::bandLowHz(int band)
{
    if (band >= kBands)
        return kHighHz;
    // Band edges are geometric: band 12 starts at 60 × (16000/60)^(12/24) ≈ 980 Hz, halfway across
    // the range in log terms.
    return kLowHz * std::pow(kHighHz / kLowHz, double(band) / kBands);
}

double SpectrumAnalyzer::bandHighHz(int band)
{
    return bandLowHz(band + 1);
}

int SpectrumAnalyzer::bandOf(double hz)
{
    if (hz < kLowHz || hz >= kHighHz)
        return -1;
    const int band = int(std::floor(std::log(hz / kLowHz) / std::log(kHighHz / kLowHz) * kBands));
    // Guard the edges against rounding in the logarithm.
    if (band > 0 && hz < bandLowHz(band))
        return band - 1;
    if (band < kBands - 1 && hz >= bandHighHz(band))
        return band + 1;
    return std::clamp(band, 0, kBands - 1);
}

SpectrumAnalyzer::Levels SpectrumAnalyzer::analyse(const float *mono, int count, int sampleRate)
{
    Levels levels{};
    if (sampleRate <= 0)
        return levels;
    // Only the newest n samples are used, placed at the buffer's end under the window's right
    // part; with count 0 the input is all zeros, every bin is 0 and every level stays 0.
    const int n = std::clamp(count, 0, kFftSize);
    const int pad = kFftSize - n;
    std::fill_n(m_in, pad, 0.0f);
    for (int i = 0; i < n; ++i)
        m_in[pad + i] = mono[count - n + i] * m_window[std::size_t(pad + i)];
    fftwf_execute(static_cast<fftwf_plan>(m_plan));

    const auto *out = static_cast<const fftwf_complex *>(m_out);
    // At 44100 Hz one bin spans about 21.5 Hz.
    const double binHz = double(sampleRate) / kFftSize;
    const int lastBin = kFftSize / 2;
    auto amplitude = [&](int bin) { return std::hypot(out[bin][0], out[bin][1]) * m_windowGain; };
    for (int b = 0; b < kBands; ++b) {
        const double lo = bandLowHz(b);
        const double hi = bandHighHz(b);
        if (lo >= sampleRate / 2.0)
            break;
        // first and last are the bins whose frequency lies in [lo, hi): at 44100 Hz band 0 (60 …
        // about 75.7 Hz) gives first = ceil(2.79) = 3 and last = ceil(3.52) − 1 = 3.
        const int first = int(std::ceil(lo / binHz));
        const int last = std::min(int(std::ceil(hi / binHz)) - 1, lastBin);
        float peak = 0.0f;
        if (first <= last) {
            for (int k = first; k <= last; ++k)
                peak = std::max(peak, amplitude(k));
        } else {
            // A band narrower than one bin shows the bin nearest to its centre.
            peak = amplitude(std::min(int(std::lround(std::sqrt(lo * hi) / binHz)), lastBin));
        }
        if (peak <= 0.0f)
            continue;
        // For example a peak of 0.01 is −40 dB, giving (−40 + 70) / 70 ≈ 0.43.
        const double db = 20.0 * std::log10(double(peak));
        levels[std::size_t(b)] = float(std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0));
    }
    return levels;
}
