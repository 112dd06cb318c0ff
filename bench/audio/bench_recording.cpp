#include "audio/recordingformat.h"
#include "audio/spectrumanalyzer.h"
#include "audio/spectrumfeed.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// One refresh of the live spectrum: the FFT and the band levels of the newest window.
void BM_SpectrumRefresh(benchmark::State &state)
{
    SpectrumAnalyzer analyzer;
    std::vector<float> window(SpectrumAnalyzer::kFftSize);
    for (std::size_t i = 0; i < window.size(); ++i)
        window[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 44100.0));
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer.analyse(window.data(), int(window.size()), 44100));
}
BENCHMARK(BM_SpectrumRefresh);

// What the capture thread does with one second of sound from a device that does not
// deliver the recording format; items are seconds of sound.
void BM_CaptureConversionSecond(benchmark::State &state)
{
    const InputFormat in{int(state.range(0)), int(state.range(1)),
                         state.range(2) ? InputSampleFormat::Float : InputSampleFormat::Int16};
    std::vector<unsigned char> second(std::size_t(in.sampleRate) * std::size_t(in.bytesPerFrame()), 0);
    std::vector<std::int16_t> out;
    out.reserve(44100 * 2 * 2);
    SpectrumFeed feed;
    for (auto _ : state) {
        RecordingConverter converter(in, 44100, 2);
        out.clear();
        // Qt hands out about 50 ms at a time.
        const int block = in.sampleRate / 20;
        for (int at = 0; at < in.sampleRate; at += block)
            converter.convert(second.data() + std::size_t(at) * std::size_t(in.bytesPerFrame()), block, out);
        converter.flush(out);
        feed.push(out.data(), std::int64_t(out.size() / 2), 2, 44100);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaptureConversionSecond)
    ->Args({44100, 2, 0})
    ->Args({48000, 2, 1})
    ->Args({16000, 1, 0})
    ->ArgNames({"rate", "channels", "float"});

} // namespace
