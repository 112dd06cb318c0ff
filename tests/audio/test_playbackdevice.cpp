#include "audio/audiosink.h"
#include "audio/playback.h"
#include "playbacktestsounds.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the event loop for `ms` of real time, or until `done` says so.
void runFor(int ms, const std::function<bool()> &done = {})
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(done && done())) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A tone played through the service on the real default device (PulseAudio's null sink
// under test.sh) is recorded back from the sink's monitor and is not silence.
TEST(PlaybackDevice, ToneThroughTheDefaultDeviceIsHeardOnTheMonitor)
{
    if (qEnvironmentVariable("ZV_TEST_PULSE") != u"1")
        GTEST_SKIP() << "needs the PulseAudio null sink of test.sh (ZV_TEST_PULSE=1)";

    PlaybackService service(Clock::system());
    int noDevice = 0;
    int done = 0;
    QObject::connect(&service, &SoundPlay::noSoundDevice, &service, [&] { ++noDevice; });
    QObject::connect(&service, &SoundPlay::SoundPlaybackDone, &service, [&](int) { ++done; });
    service.start();
    ASSERT_TRUE(service.hasSoundDevice()) << "the default device did not open";
    ASSERT_EQ(noDevice, 0);

    QProcess recorder;
    recorder.start(QStringLiteral("timeout"),
                   {QStringLiteral("-s"), QStringLiteral("INT"), QStringLiteral("2.2"),
                    QStringLiteral("parec"), QStringLiteral("-d"), QStringLiteral("nullsink.monitor"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                    QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
    ASSERT_TRUE(recorder.waitForStarted(3000));
    runFor(300);

    ASSERT_TRUE(service.LoadRecording(3, TestSounds::tone(44100, 2, 1000, 440, 12000)));
    service.Play(3);
    runFor(1600, [&] { return done > 0; });
    EXPECT_EQ(done, 1) << "no end notification from the device";
    EXPECT_GT(service.output()->framesTaken(), 44100) << "the device did not take the sound";

    ASSERT_TRUE(recorder.waitForFinished(4000));
    const QByteArray raw = recorder.readAllStandardOutput();
    ASSERT_GT(raw.size(), 44100 * 4 / 2) << "parec recorded less than half a second";
    const auto *samples = reinterpret_cast<const std::int16_t *>(raw.constData());
    const std::int64_t count = raw.size() / 2;
    EXPECT_GT(TestSounds::peak(samples, count), 3000) << "the monitor heard silence";

    // The loud part is the tone: two sign changes per period of 440 Hz.
    std::int64_t first = 0;
    while (first < count && std::abs(samples[first]) < 1000)
        ++first;
    first -= first % 2;
    PcmBuffer heard;
    heard.sampleRate = 44100;
    heard.channels = 2;
    heard.samples.assign(samples + first, samples + std::min(count, first + 2 * 35280));
    ASSERT_GT(heard.frames(), 20000);
    EXPECT_NEAR(TestSounds::crossingsPerSecond(heard), 880, 880 * 0.05);
}

} // namespace
