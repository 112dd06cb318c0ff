#include "audio/audiosink.h"
#include "audio/converter.h"
#include "audio/mixer.h"
#include "audio/playback.h"
#include "audio/tempo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>

// How soon a sound starts after Play, and what the tempo change costs the audio thread.

namespace {

using Steady = std::chrono::steady_clock;

// Spoken Italian from espeak-ng at the mixer's format, repeated to `seconds`; a tone
// when espeak-ng is missing.
PcmBuffer speech(int seconds)
{
    PcmBuffer one;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("s.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 {QStringLiteral("-v"), QStringLiteral("it"), QStringLiteral("-w"), wav,
                  QStringLiteral("Buongiorno, oggi studiamo insieme le parole nuove della lezione.")});
    QFile file(wav);
    if (espeak.waitForFinished(20000) && espeak.exitCode() == 0 && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        one.sampleRate = 22050;
        one.channels = 1;
        const auto *samples = reinterpret_cast<const std::int16_t *>(bytes.constData() + 44);
        one.samples.assign(samples, samples + (bytes.size() - 44) / 2);
    } else {
        one.sampleRate = 44100;
        one.channels = 1;
        for (int i = 0; i < 44100; ++i)
            one.samples.push_back(std::int16_t(8000 * std::sin(i * 0.05)));
    }
    const PcmBuffer converted = PcmConverter::convert(one, Mixer::kSampleRate, Mixer::kChannels);
    PcmBuffer result;
    while (result.frames() < std::int64_t(seconds) * Mixer::kSampleRate)
        result.samples.insert(result.samples.end(), converted.samples.begin(), converted.samples.end());
    result.samples.resize(std::size_t(seconds) * Mixer::kSampleRate * Mixer::kChannels);
    return result;
}

// Notes when the first sounding sample passes from the mixer to the device.
class ProbeOutput final : public AudioOutput
{
public:
    explicit ProbeOutput(std::unique_ptr<AudioOutput> inner)
        : m_inner(std::move(inner))
    {
    }
    bool start(PcmSource *source) override
    {
        m_probe.inner = source;
        return m_inner->start(&m_probe);
    }
    void stop() override { m_inner->stop(); }
    void setActive(bool active) override { m_inner->setActive(active); }
    std::int64_t framesTaken() const override { return m_inner->framesTaken(); }

    void arm() { m_probe.heardAt.store(0); }
    std::int64_t heardAt() const { return m_probe.heardAt.load(); }

private:
    struct Probe : PcmSource
    {
        void pull(std::int16_t *out, int frames) override
        {
            inner->pull(out, frames);
            if (heardAt.load(std::memory_order_relaxed) != 0)
                return;
            for (int i = 0; i < frames * Mixer::kChannels; ++i)
                if (out[i] != 0) {
                    heardAt.store(Steady::now().time_since_epoch().count());
                    return;
                }
        }
        PcmSource *inner = nullptr;
        std::atomic<std::int64_t> heardAt{0};
    };
    std::unique_ptr<AudioOutput> m_inner;
    Probe m_probe;
};

} // namespace

// Play to the first sample handed to the device: the real default device when there is
// one (the audio thread tops its buffer up every 5 ms), else the silent output on the
// system clock (10 ms ticks). Wall time per Play.
static void BM_PlayToFirstSampleOnTheDevice(benchmark::State &state)
{
    auto probe = std::make_unique<ProbeOutput>(std::make_unique<DeviceOutput>());
    ProbeOutput *output = probe.get();
    auto service = std::make_unique<PlaybackService>(Clock::system(), std::move(probe));
    service->start();
    if (!service->hasSoundDevice()) {
        // The service swapped the probe out with the failed device: probe the silent output.
        probe = std::make_unique<ProbeOutput>(std::make_unique<SilentOutput>(Clock::system()));
        output = probe.get();
        service = std::make_unique<PlaybackService>(Clock::system(), std::move(probe));
        service->start();
        state.SetLabel("no device: silent output");
    } else {
        state.SetLabel("device");
    }
    PcmBuffer sound = speech(1);
    // The first sample of the sentence is silence: start at the first sounding one.
    std::size_t first = 0;
    while (first < sound.samples.size() && sound.samples[first] == 0)
        ++first;
    sound.samples.erase(sound.samples.begin(), sound.samples.begin() + std::ptrdiff_t(first - first % 2));
    service->LoadRecording(3, sound);
    service->SetTempo(3, double(state.range(0)));
    for (auto _ : state) {
        output->arm();
        const auto start = Steady::now();
        service->Play(3);
        while (output->heardAt() == 0 && Steady::now() - start < std::chrono::seconds(1))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const std::int64_t heard = output->heardAt();
        state.SetIterationTime(
            heard ? std::chrono::duration<double>(Steady::duration(heard) - start.time_since_epoch()).count()
                  : 1.0);
        service->Stop(3);
        const auto settle = Steady::now();
        while (Steady::now() - settle < std::chrono::milliseconds(30))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
BENCHMARK(BM_PlayToFirstSampleOnTheDevice)
    ->ArgName("tempo")
    ->Arg(0)
    ->Arg(30)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The same path without a device: Play, then the next pull of one 5 ms period. What the
// user-interface thread and the mixer add to the device's own period.
static void BM_PlayToFirstSampleInTheMixer(benchmark::State &state)
{
    const auto sound = std::make_shared<const PcmBuffer>(speech(1));
    Mixer mixer;
    std::vector<std::int16_t> out(220 * Mixer::kChannels);
    for (auto _ : state) {
        mixer.start(3, std::make_unique<TempoReader>(sound, double(state.range(0))));
        mixer.pull(out.data(), 220);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        mixer.stop(3);
        mixer.pull(out.data(), 0);
        mixer.collect();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayToFirstSampleInTheMixer)->ArgName("tempo")->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// CPU the audio thread spends per second of sound: ten seconds of speech stretched and
// pulled in 5 ms periods.
static void BM_TempoCpuPerSecondOfAudio(benchmark::State &state)
{
    constexpr int kSeconds = 10;
    const auto sound = std::make_shared<const PcmBuffer>(speech(kSeconds));
    Mixer mixer;
    std::vector<std::int16_t> out(220 * Mixer::kChannels);
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mixer.start(0, std::make_unique<TempoReader>(sound, double(state.range(0))));
        mixer.pull(out.data(), 0);
        state.ResumeTiming();
        while (mixer.collect().empty()) {
            mixer.pull(out.data(), 220);
            frames += 220;
        }
    }
    const double audioSeconds = double(frames) / Mixer::kSampleRate;
    state.counters["audio_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kAvgIterations);
    // Seconds of sound made per second of CPU, and its inverse in ms per second of sound.
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TempoCpuPerSecondOfAudio)
    ->ArgName("tempo")
    ->Arg(0)
    ->Arg(30)
    ->Arg(-50)
    ->Unit(benchmark::kMillisecond);

// Loading a study sound: decoding a spoken sentence (MP3, 22050 Hz mono, made by lame
// from espeak-ng) and converting it to the mixer's format, on the user-interface thread
// before Play.
static void BM_LoadSpokenSentence(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("s.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("s.mp3"));
    QProcess::execute(QStringLiteral("espeak-ng"),
                      {QStringLiteral("-v"), QStringLiteral("it"), QStringLiteral("-w"), wav,
                       QStringLiteral("Buongiorno, oggi studiamo insieme le parole nuove della lezione.")});
    QProcess::execute(QStringLiteral("lame"),
                      {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"), wav, mp3});
    QFile file(mp3);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("espeak-ng or lame missing");
        return;
    }
    const QByteArray bytes = file.readAll();
    PlaybackService service(Clock::system(), std::make_unique<SilentOutput>(Clock::system()));
    for (auto _ : state)
        benchmark::DoNotOptimize(service.LoadMemory(3, bytes));
    state.counters["sound_ms"] = double(service.sound(3)->durationMs());
}
BENCHMARK(BM_LoadSpokenSentence)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
