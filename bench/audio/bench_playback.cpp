#include "audio/converter.h"
#include "audio/mixer.h"
#include "audio/playback.h"
#include "audio/tempo.h"
#include "benchmain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include <chrono>
#include <cmath>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// How soon a clicked sound is heard at the device beside paplay, what the mixer adds, what
// the tempo change costs the audio thread and what loading a sound costs.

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

// A spoken word as the course keeps it (22050 Hz mono, from espeak-ng), its leading
// silence cut so that its first sample sounds; written as a WAV file that both the program
// and paplay read. Empty when espeak-ng is missing.
QByteArray spokenWordWav(const QString &folder)
{
    const QString wav = folder + QStringLiteral("/word.wav");
    QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("it"),
                                                    QStringLiteral("-w"), wav, QStringLiteral("Ciao")});
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() <= 44)
        return {};
    QByteArray samples = bytes.mid(44);
    const auto *pcm = reinterpret_cast<const std::int16_t *>(samples.constData());
    qsizetype first = 0;
    while (first < samples.size() / 2 && std::abs(pcm[first]) < 256)
        ++first;
    samples.remove(0, first * 2);
    QByteArray header = bytes.left(44);
    const quint32 dataSize = quint32(samples.size());
    const quint32 riffSize = dataSize + 36;
    std::memcpy(header.data() + 4, &riffSize, 4);
    std::memcpy(header.data() + 40, &dataSize, 4);
    QByteArray result = header + samples;
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(result);
    return result;
}

// Listens to the default sink's monitor through parec on a thread of its own, and notes
// when the first sounding sample after arm() comes back from the device: the moment the
// sink took it from whichever stream played it, give or take parec's 2 ms blocks.
class MonitorListener
{
public:
    MonitorListener()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const char *argv[] = {"parec",        "-d",           "@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                              "--rate=44100", "--channels=2", "--latency-msec=2",  nullptr};
        if (posix_spawnp(&m_pid, "parec", &actions, nullptr, const_cast<char **>(argv), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_fd = fds[0];
        if (m_pid > 0)
            m_thread = std::thread([this] { listen(); });
    }
    ~MonitorListener()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGINT);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Whether the monitor delivers sound (after waiting up to two seconds for it).
    bool listening()
    {
        const auto start = Steady::now();
        while (m_frames.load() == 0 && Steady::now() - start < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_frames.load() > 0;
    }
    void arm()
    {
        m_heardAt.store(0);
        m_armed.store(true);
    }
    std::int64_t heardAt() const { return m_heardAt.load(); }
    // Runs the event loop until the monitor has heard only silence for `quiet`.
    void waitForQuiet(std::chrono::milliseconds quiet)
    {
        const auto start = Steady::now();
        while (Steady::now() - Steady::time_point(Steady::duration(m_lastSound.load())) < quiet &&
               Steady::now() - start < std::chrono::seconds(10))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

private:
    void listen()
    {
        std::array<std::int16_t, 2 * 88> buffer{}; // 2 ms
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer.data(), sizeof buffer);
            if (got <= 0)
                break;
            const std::int64_t now = Steady::now().time_since_epoch().count();
            m_frames.fetch_add(got / 4);
            const bool sounding =
                std::any_of(buffer.begin(), buffer.begin() + got / 2, [](std::int16_t v) { return v != 0; });
            if (!sounding)
                continue;
            m_lastSound.store(now);
            if (m_armed.exchange(false))
                m_heardAt.store(now);
        }
    }

    pid_t m_pid = 0;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_armed{false};
    std::atomic<std::int64_t> m_heardAt{0};
    std::atomic<std::int64_t> m_lastSound{0};
    std::atomic<std::int64_t> m_frames{0};
};

// What else is connected to the default sink, from pactl: printed with the figures.
void describeTheSink()
{
    QProcess pactl;
    pactl.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("echo \"sink $(pactl get-default-sink);\"; "
                        "pactl list sinks | grep -E '^\\s*(Name|Latency):'; "
                        "echo 'playing into sinks:'; pactl list sink-inputs | grep application.name; "
                        "echo 'recording:'; pactl list source-outputs | grep -E 'application.name'")});
    pactl.waitForFinished(5000);
    const QString text = QString::fromLocal8Bit(pactl.readAllStandardOutput()).simplified();
    benchmark::AddCustomContext("sink", text.toStdString());
}

// The program's output on the default device, the word and the listener, made once.
struct DeviceRun
{
    DeviceRun() { service.start(); }

    QTemporaryDir dir;
    QByteArray wav = spokenWordWav(dir.path());
    MonitorListener monitor;
    PlaybackService service{Clock::system()};
};

DeviceRun &deviceRun()
{
    static DeviceRun run;
    return run;
}

// Waits up to a second for the monitor to hear the armed sound; the seconds from `start`.
double secondsToSound(MonitorListener &monitor, Steady::time_point start)
{
    while (monitor.heardAt() == 0 && Steady::now() - start < std::chrono::seconds(1))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const std::int64_t heard = monitor.heardAt();
    return heard ? std::chrono::duration<double>(Steady::duration(heard) - start.time_since_epoch()).count()
                 : 1.0;
}

} // namespace

// Click to sound at the device: what a lesson does when a word is clicked (LoadMemory of
// the word's recording, a 22050 Hz WAV, then Play on the program's running output) until
// its first sample comes back from the default sink's monitor. Against
// BM_PaplayToSoundAtDevice, the same file by paplay measured the same way; run both
// interleaved, e.g. --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true,
// and compare the medians. The sink and every stream connected to it are printed in the
// context ("sink"); parec, the listener, is one of them.
static void BM_ClickToSoundAtDevice(benchmark::State &state)
{
    DeviceRun &run = deviceRun();
    if (run.wav.isEmpty() || !run.monitor.listening()) {
        state.SkipWithError("needs espeak-ng and a PulseAudio sink with a monitor");
        return;
    }
    PlaybackService *service = &run.service;
    if (!service->hasSoundDevice()) {
        state.SkipWithError("no sound device");
        return;
    }
    for (auto _ : state) {
        run.monitor.waitForQuiet(std::chrono::milliseconds(150));
        run.monitor.arm();
        const auto start = Steady::now();
        service->LoadMemory(3, run.wav);
        service->Play(3);
        state.SetIterationTime(secondsToSound(run.monitor, start));
        service->Stop(3);
    }
}
BENCHMARK(BM_ClickToSoundAtDevice)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The reference: paplay started on the same file, until its first sample comes back from
// the monitor (process start, connection, stream set-up and the sink's own latency).
static void BM_PaplayToSoundAtDevice(benchmark::State &state)
{
    DeviceRun &run = deviceRun();
    if (run.wav.isEmpty() || !run.monitor.listening()) {
        state.SkipWithError("needs espeak-ng and a PulseAudio sink with a monitor");
        return;
    }
    const QString file = run.dir.filePath(QStringLiteral("word.wav"));
    for (auto _ : state) {
        run.monitor.waitForQuiet(std::chrono::milliseconds(150));
        run.monitor.arm();
        const auto start = Steady::now();
        QProcess paplay;
        paplay.start(QStringLiteral("paplay"), {file});
        state.SetIterationTime(secondsToSound(run.monitor, start));
        paplay.kill();
        paplay.waitForFinished(2000);
    }
}
BENCHMARK(BM_PaplayToSoundAtDevice)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
    deviceRun();
    describeTheSink();
    return runBenchmarks(argc, argv);
}
