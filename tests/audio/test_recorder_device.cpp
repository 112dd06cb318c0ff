/*
 * Records a real tone through SoundRecorder on a PulseAudio test server, and is skipped unless
 * ZV_TEST_PULSE is 1 and sox and paplay are installed. sox writes a 1.5 s 440 Hz stereo sine at
 * half amplitude, paplay plays it into the null sink, and the recorder records from the listed
 * device whose name contains LoopbackMic. Partway through, the volume is halved, so the
 * recording's level before and after is compared, then its pitch is checked by zero crossings and
 * by the spectrum analyser.
 */
#include "audio/audioinputqt.h"
#include "audio/recorder.h"
#include "audio/spectrumanalyzer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs a nested event loop so the recorder's timers and the device's data are handled meanwhile.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A tone played into the test server's null sink is recorded back through the recording
// service from the loop-back microphone that listens to that sink.
TEST(RecorderDevice, RecordsATonePlayedIntoTheNullSink)
{
    if (qgetenv("ZV_TEST_PULSE") != "1")
        GTEST_SKIP() << "needs the PulseAudio test server (ZV_TEST_PULSE=1)";
    for (const char *tool : {"sox", "paplay"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";

    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    // vol 0.5 gives a sine of peak 0.5 of full scale, whose RMS 0.5 / √2 ≈ 0.354 is what the first
    // quarter is checked against.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"),
                                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                 QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                 QStringLiteral("1.5"), QStringLiteral("sine"), QStringLiteral("440"),
                                 QStringLiteral("vol"), QStringLiteral("0.5")}),
              0);

    QtAudioInput input;
    SoundRecorder recorder(input, Clock::system());
    int loopmic = -1;
    // Init returns the device count; if several names match, the last one is used.
    for (int i = 0, n = recorder.Init(); i < n; ++i)
        if (recorder.GetInputDeviceName(quint16(i)).contains(QStringLiteral("LoopbackMic")))
            loopmic = i;
    ASSERT_GE(loopmic, 0) << "the loop-back microphone is not listed";
    ASSERT_EQ(recorder.GetInputChannelCount(quint16(loopmic)), 1);
    ASSERT_EQ(recorder.OpenInputDevice(quint16(loopmic)), 0);
    // An index past the end is refused and leaves the loop-back device open.
    EXPECT_NE(recorder.OpenInputDevice(quint16(recorder.GetInputDeviceCount() + 3)), 0);
    EXPECT_EQ(recorder.CurrentInputDevice(), loopmic);

    std::vector<qint64> ticks;
    std::vector<int> finalised;
    QObject::connect(&recorder, &SoundRecorder::RecordingDuration, [&](qint64 ms) { ticks.push_back(ms); });
    QObject::connect(&recorder, &SoundRecorder::RecordingFinalizationDone,
                     [&](int code) { finalised.push_back(code); });

    ASSERT_EQ(recorder.StartRecording(quint16(loopmic), 0), SoundRecorder::Started);
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=nullsink"), wav});
    ASSERT_TRUE(player.waitForStarted(2000));
    // Once the tone arrives (the live spectrum's feed sees it) and has played for a while,
    // the volume slider halves the input level.
    QElapsedTimer waited;
    waited.start();
    std::vector<float> newest(1024);
    // RMS of the newest floats the spectrum's feed holds; above 0.2 means the tone (RMS ≈ 0.354)
    // has begun arriving rather than silence.
    auto toneArrived = [&] {
        const int n = recorder.spectrum().inputFeed().latest(newest.data(), int(newest.size()));
        double energy = 0.0;
        for (int i = 0; i < n; ++i)
            energy += double(newest[std::size_t(i)]) * newest[std::size_t(i)];
        return n > 0 && std::sqrt(energy / n) > 0.2;
    };
    while (!toneArrived() && waited.elapsed() < 1500)
        runEventsFor(10);
    // Keeps the full level long enough for the first quarter of the loud stretch to lie before the
    // volume change.
    runEventsFor(600);
    // 50 halves the input, so the last quarter is expected at 0.25 / √2 ≈ 0.177 RMS.
    recorder.SetChannelVolume(quint16(loopmic), 0, 50);
    while (player.state() != QProcess::NotRunning && waited.elapsed() < 3000)
        runEventsFor(20);
    runEventsFor(150);
    EXPECT_EQ(recorder.GetState(), SoundRecorder::Recording);
    recorder.StopRecording();
    // Polls for up to 25 × 20 = 500 ms, since finalisation is delivered after StopRecording
    // returns.
    for (int i = 0; i < 25 && finalised.empty(); ++i)
        runEventsFor(20);

    ASSERT_EQ(finalised, std::vector<int>{SoundRecorder::FinalizedOk});
    ASSERT_GT(ticks.size(), 15u);
    EXPECT_GT(recorder.spectrum().inputFeed().written(), 44100u);
    const PcmBuffer &pcm = recorder.recording();
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    ASSERT_GT(pcm.durationMs(), 1000);

    // Find the loud stretch and look at it.
    std::int64_t first = -1, last = -1;
    // The loud stretch is found on the left channel with a threshold of 3000, well below the
    // tone's peak of about 16384.
    for (std::int64_t f = 0; f < pcm.frames(); ++f)
        if (std::abs(pcm.samples[std::size_t(2 * f)]) > 3000) {
            if (first < 0)
                first = f;
            last = f;
        }
    ASSERT_GE(first, 0) << "the recording is silent";
    EXPECT_GT(last - first, 44100) << "less than a second of the tone arrived";

    auto rmsOf = [&](std::int64_t from, std::int64_t to) {
        double energy = 0.0;
        for (std::int64_t f = from; f < to; ++f)
            energy += std::pow(pcm.samples[std::size_t(2 * f)] / 32768.0, 2);
        return std::sqrt(energy / double(to - from));
    };
    const std::int64_t quarter = (last - first) / 4;
    EXPECT_NEAR(rmsOf(first, first + quarter), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(rmsOf(last - quarter, last), 0.25 / std::sqrt(2.0), 0.03);

    // A window of kFftSize frames centred in the first quarter, so it holds only the full-level
    // tone; its rising crossings give the pitch and the same samples feed the analyser.
    const std::int64_t mid = first + quarter / 2;
    std::vector<float> window;
    int rising = 0;
    for (std::int64_t f = mid - SpectrumAnalyzer::kFftSize / 2; f < mid + SpectrumAnalyzer::kFftSize / 2;
         ++f) {
        window.push_back(pcm.samples[std::size_t(2 * f)] / 32768.0f);
        if (pcm.samples[std::size_t(2 * (f - 1))] < 0 && pcm.samples[std::size_t(2 * f)] >= 0)
            ++rising;
    }
    EXPECT_NEAR(rising * 44100.0 / double(window.size()), 440.0, 25.0);
    SpectrumAnalyzer analyzer;
    const auto levels = analyzer.analyse(window.data(), int(window.size()), 44100);
    EXPECT_EQ(std::ranges::max_element(levels) - levels.begin(), SpectrumAnalyzer::bandOf(440));
}

} // namespace
