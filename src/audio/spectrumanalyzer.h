#pragma once

#include <array>

// Band levels of a block of sound, for the live spectrum: a Hann-windowed FFT (FFTW,
// single precision) whose bins are gathered into logarithmic bands. A level is 0 … 1:
// 1 is a full-scale sine, 0 is kFloorDb below it or quieter, and silence is exactly 0.
// One analyser per thread; creating and destroying analysers is safe from any thread.
class SpectrumAnalyzer
{
public:
    static constexpr int kFftSize = 2048;
    static constexpr int kBands = 24;
    static constexpr double kLowHz = 60.0;
    static constexpr double kHighHz = 16000.0;
    static constexpr double kFloorDb = -70.0;

    using Levels = std::array<float, kBands>;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer &) = delete;
    SpectrumAnalyzer &operator=(const SpectrumAnalyzer &) = delete;

    // The band's frequency range [low, high).
    static double bandLowHz(int band);
    static double bandHighHz(int band);
    // The band holding `hz`, or −1 below the first and above the last.
    static int bandOf(double hz);

    // Analyses the newest kFftSize of `count` mono samples (−1 … 1); a shorter block is
    // padded with silence in front. Bands above half the sample rate stay 0.
    Levels analyse(const float *mono, int count, int sampleRate);

private:
    float *m_in;
    void *m_out; // fftwf_complex[kFftSize / 2 + 1]
    void *m_plan;
    std::array<float, kFftSize> m_window;
    float m_windowGain; // turns a bin's magnitude into a sine's amplitude
};
