#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio/playback.h"
#include "playbacktestsounds.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

// Pulls at the pace of the clock like the silent output and remembers the loudest
// sample handed to the "device".
class PeakOutput final : public AudioOutput
{
public:
    explicit PeakOutput(Clock &clock)
        : m_silent(clock)
    {
    }
    bool start(PcmSource *source) override
    {
        m_probe.inner = source;
        return m_silent.start(&m_probe);
    }
    void stop() override { m_silent.stop(); }
    void setActive(bool active) override { m_silent.setActive(active); }
    std::int64_t framesTaken() const override { return m_silent.framesTaken(); }
    int peak() const { return m_probe.peak; }

private:
    struct Probe : PcmSource
    {
        void pull(std::int16_t *out, int frames) override
        {
            inner->pull(out, frames);
            peak = std::max(peak, TestSounds::peak(out, std::int64_t(frames) * Mixer::kChannels));
        }
        PcmSource *inner = nullptr;
        int peak = 0;
    };
    SilentOutput m_silent;
    Probe m_probe;
};

// A device that cannot be opened, or that fails on demand.
class BrokenOutput final : public AudioOutput
{
public:
    explicit BrokenOutput(bool opens)
        : m_opens(opens)
    {
    }
    bool start(PcmSource *) override
    {
        ++starts;
        return m_opens;
    }
    void stop() override { ++stops; }
    std::int64_t framesTaken() const override { return 0; }
    void breakDown() { emit failed(); }
    int starts = 0;
    int stops = 0;

private:
    bool m_opens;
};

// A device that holds `queued` frames it has taken but not yet played, as a sound server's
// buffer does; the test drains it by hand.
class QueuedOutput final : public AudioOutput
{
public:
    explicit QueuedOutput(Clock &clock)
        : m_silent(clock)
    {
    }
    bool start(PcmSource *source) override { return m_silent.start(source); }
    void stop() override { m_silent.stop(); }
    void setActive(bool active) override { m_silent.setActive(active); }
    std::int64_t framesTaken() const override { return m_silent.framesTaken(); }
    std::int64_t framesPlayed() const override { return std::max<std::int64_t>(0, framesTaken() - queued); }
    int queued = 0;

private:
    SilentOutput m_silent;
};

// A device of the system that can go away, keeping time as a real one would.
class UnpluggableOutput final : public AudioOutput
{
public:
    UnpluggableOutput(Clock &clock, const bool &listed)
        : m_silent(clock)
        , m_listed(listed)
    {
    }
    bool start(PcmSource *source) override { return m_listed && m_silent.start(source); }
    void stop() override { m_silent.stop(); }
    void setActive(bool active) override { m_silent.setActive(active); }
    std::int64_t framesTaken() const override { return m_silent.framesTaken(); }
    bool deviceListed() const override { return m_listed; }
    bool deviceGone() const override { return gone; }
    bool gone = false;

private:
    SilentOutput m_silent;
    const bool &m_listed;
};

class Playback : public ::testing::Test
{
protected:
    void SetUp() override { attach(std::make_unique<SilentOutput>(program.clock)); }

    void attach(std::unique_ptr<AudioOutput> output)
    {
        service = std::make_unique<PlaybackService>(program.clock, std::move(output));
        QObject::connect(service.get(), &SoundPlay::SoundPlaybackDone, service.get(), [this](int player) {
            done.push_back(player);
            doneAt.push_back(program.clock.nowMs());
        });
        QObject::connect(service.get(), &SoundPlay::noSoundDevice, service.get(), [this] { ++noDevice; });
        service->start();
    }

    static QString sound(const char *name) { return TestSounds::path(QString::fromLatin1(name)); }
    static qint64 lengthMs(const char *name)
    {
        return AudioDecoder::decodeFile(sound(name)).pcm.durationMs();
    }
    // Advances in small steps until a notification arrives or `limitMs` has passed.
    qint64 msUntilDone(qint64 limitMs)
    {
        const qint64 start = program.clock.nowMs();
        const std::size_t before = done.size();
        while (done.size() == before && program.clock.nowMs() - start < limitMs)
            program.clock.advance(5);
        return done.size() == before ? -1 : doneAt.back() - start;
    }

    TestProgram program;
    std::unique_ptr<PlaybackService> service;
    std::vector<int> done;
    std::vector<qint64> doneAt;
    int noDevice = 0;
};

struct TempoCase
{
    double percent;
    double factor;
};

class PlaybackTempo : public Playback, public ::testing::WithParamInterface<TempoCase>
{};

// On the silent output the end notification comes when the clock has run the sound's
// length at the player's tempo.
TEST_P(PlaybackTempo, NotificationAfterTheStretchedLength)
{
    ASSERT_TRUE(service->LoadFile(3, sound("sentence.mp3")));
    service->SetTempo(3, GetParam().percent);
    service->Play(3);
    EXPECT_EQ(service->GetState(3), SoundPlay::Playing);
    const double expected = double(lengthMs("sentence.mp3")) * GetParam().factor;
    const qint64 took = msUntilDone(qint64(expected * 3));
    ASSERT_GT(took, 0) << "no end notification";
    EXPECT_NEAR(double(took), expected, expected * 0.02);
    EXPECT_EQ(done, std::vector<int>{3});
    EXPECT_EQ(service->GetState(3), SoundPlay::Idle);
}

INSTANTIATE_TEST_SUITE_P(Tempo, PlaybackTempo,
                         ::testing::Values(TempoCase{0, 1.0}, TempoCase{30, 1 / 1.3}, TempoCase{-50, 2.0}),
                         [](const auto &info) {
                             const double p = info.param.percent;
                             return p == 0 ? std::string("normal") : p > 0 ? "faster" : "slower";
                         });

// The tempo is a setting of the player: it holds for a sound loaded later.
TEST_F(Playback, TempoHoldsForSoundsLoadedLater)
{
    service->SetTempo(3, 30);
    ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
    service->Play(3);
    ASSERT_GT(msUntilDone(5000), 0);
    service->Close(3);
    ASSERT_TRUE(service->LoadFile(3, sound("sentence.mp3")));
    service->Play(3);
    const double expected = double(lengthMs("sentence.mp3")) / 1.3;
    EXPECT_NEAR(double(msUntilDone(10000)), expected, expected * 0.02);
}

struct VolumeCase
{
    int volume;
    bool audible;
};

class PlaybackVolume : public Playback, public ::testing::WithParamInterface<VolumeCase>
{};

// Volume 0 still plays, silently, for the sound's whole length.
TEST_P(PlaybackVolume, SilentAtZeroYetEndsAfterTheSoundsLength)
{
    auto output = std::make_unique<PeakOutput>(program.clock);
    PeakOutput *peak = output.get();
    attach(std::move(output));
    ASSERT_TRUE(service->LoadFile(3, sound("sentence.mp3")));
    service->SetVolume(3, GetParam().volume);
    service->Play(3);
    const qint64 length = lengthMs("sentence.mp3");
    program.clock.advance(length - 50);
    EXPECT_TRUE(done.empty()) << "ended early";
    EXPECT_EQ(service->GetState(3), SoundPlay::Playing);
    program.clock.advance(100);
    EXPECT_EQ(done, std::vector<int>{3});
    if (GetParam().audible)
        EXPECT_GT(peak->peak(), 3000);
    else
        EXPECT_EQ(peak->peak(), 0);
}

INSTANTIATE_TEST_SUITE_P(Volume, PlaybackVolume,
                         ::testing::Values(VolumeCase{100, true}, VolumeCase{0, false}),
                         [](const auto &info) { return "volume" + std::to_string(info.param.volume); });

struct NotifyCase
{
    const char *what;
    void (*act)(PlaybackService &service, ManualClock &clock, const QString &other);
    int expected;
};

// Every sound that starts is answered by exactly one notification, whether it ends or
// is ended; a player that is not playing says nothing.
TEST_F(Playback, OneNotificationPerStartedSound)
{
    const NotifyCase cases[] = {
        {"played to its end", [](PlaybackService &, ManualClock &, const QString &) {}, 1},
        {"stopped", [](PlaybackService &s, ManualClock &, const QString &) { s.Stop(3); }, 1},
        {"stopped twice",
         [](PlaybackService &s, ManualClock &c, const QString &) {
             s.Stop(3);
             c.advance(50);
             s.Stop(3);
         },
         1},
        {"stopped and closed",
         [](PlaybackService &s, ManualClock &, const QString &) {
             s.Stop(3);
             s.Close(3);
         },
         1},
        {"closed while playing", [](PlaybackService &s, ManualClock &, const QString &) { s.Close(3); }, 1},
        {"another sound loaded over it",
         [](PlaybackService &s, ManualClock &, const QString &other) { s.LoadFile(3, other); }, 1},
        {"played again from the start", [](PlaybackService &s, ManualClock &, const QString &) { s.Play(3); },
         2},
        {"another player stopped", [](PlaybackService &s, ManualClock &, const QString &) { s.Stop(1); }, 1},
    };
    for (const NotifyCase &c : cases) {
        SCOPED_TRACE(c.what);
        done.clear();
        ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
        service->Play(3);
        program.clock.advance(200);
        c.act(*service, program.clock, sound("sentence.mp3"));
        program.clock.advance(10'000);
        EXPECT_EQ(int(done.size()), c.expected);
        EXPECT_EQ(std::count(done.begin(), done.end(), 3), c.expected);
        EXPECT_EQ(service->GetState(3), SoundPlay::Idle);
        service->Close(3);
    }
}

TEST_F(Playback, NoNotificationWithoutAPlayingSound)
{
    service->Stop(3);
    service->Close(3);
    ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
    service->Close(3);
    ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
    service->Stop(3);
    service->Play(2); // nothing open there
    program.clock.advance(5000);
    EXPECT_TRUE(done.empty());
}

// Stop's notification is not delivered inside the call, but through the event pump.
TEST_F(Playback, StopNotifiesLaterNotInsideTheCall)
{
    ASSERT_TRUE(service->LoadFile(3, sound("sentence.mp3")));
    service->Play(3);
    program.clock.advance(300);
    service->Stop(3);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(service->GetState(3), SoundPlay::Idle);
    program.clock.advance(PlaybackService::kPumpMs);
    EXPECT_EQ(done, std::vector<int>{3});
}

// The players are independent: each ends on its own and says which it was.
TEST_F(Playback, PlayersEndIndependently)
{
    ASSERT_TRUE(service->LoadFile(1, sound("word.mp3")));
    ASSERT_TRUE(service->LoadFile(3, sound("sentence.mp3")));
    service->Play(3);
    service->Play(1);
    EXPECT_EQ(service->GetState(1), SoundPlay::Playing);
    program.clock.advance(lengthMs("word.mp3") + 30);
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_EQ(service->GetState(3), SoundPlay::Playing);
    program.clock.advance(lengthMs("sentence.mp3"));
    EXPECT_EQ(done, (std::vector<int>{1, 3}));
}

TEST_F(Playback, RecordingPlaysForItsLength)
{
    ASSERT_TRUE(service->LoadRecording(2, TestSounds::tone(44100, 2, 1500, 300, 8000)));
    service->Play(2);
    EXPECT_NEAR(double(msUntilDone(5000)), 1500, 15);
    EXPECT_EQ(done, std::vector<int>{2});
}

TEST_F(Playback, FileNameMatchedWithoutLetterCase)
{
    const QString upper = program.folder() + QStringLiteral("WORD.MP3");
    TestSounds::write(upper, TestSounds::read(sound("word.mp3")));
    EXPECT_TRUE(service->LoadFile(1, program.folder() + QStringLiteral("word.mp3")));
}

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// A damaged sound plays nothing and crashes nothing; the player stays idle.
TEST_F(Playback, DamagedSoundPlaysNothing)
{
    const QByteArray mp3 = TestSounds::read(sound("sentence.mp3"));
    QByteArray noSync = mp3;
    for (char &b : noSync)
        if (quint8(b) == 0xFF)
            b = 0;
    const QByteArray damaged[] = {randomBytes(20000, 3), mp3.left(64), noSync, QByteArray("ID3"), {}};
    for (const QByteArray &bytes : damaged) {
        EXPECT_FALSE(service->LoadMemory(3, bytes));
        service->Play(3);
        EXPECT_EQ(service->GetState(3), SoundPlay::Idle);
        const QString path = program.folder() + QStringLiteral("damaged.mp3");
        TestSounds::write(path, bytes);
        EXPECT_FALSE(service->LoadFile(3, path));
        service->Play(3);
        EXPECT_EQ(service->GetState(3), SoundPlay::Idle);
    }
    EXPECT_FALSE(service->LoadFile(3, program.folder() + QStringLiteral("missing.mp3")));
    program.clock.advance(5000);
    EXPECT_TRUE(done.empty());
    // A failed load leaves nothing of the previous sound either.
    ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
    EXPECT_FALSE(service->LoadMemory(3, mp3.left(64)));
    service->Play(3);
    EXPECT_EQ(service->GetState(3), SoundPlay::Idle);
}

// No device: the silent output takes over, the service says so once, and sounds keep
// their timing.
TEST_F(Playback, WithoutADeviceTheSilentOutputKeepsTime)
{
    auto output = std::make_unique<BrokenOutput>(false);
    BrokenOutput *broken = output.get();
    attach(std::move(output));
    EXPECT_EQ(broken->starts, 1);
    EXPECT_FALSE(service->hasSoundDevice());
    EXPECT_EQ(noDevice, 1);
    ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
    service->Play(3);
    EXPECT_NEAR(double(msUntilDone(5000)), double(lengthMs("word.mp3")), 15);
    EXPECT_EQ(noDevice, 1);
}

TEST_F(Playback, DeviceFailureMidSoundSwitchesToSilence)
{
    auto output = std::make_unique<BrokenOutput>(true);
    BrokenOutput *broken = output.get();
    attach(std::move(output));
    EXPECT_TRUE(service->hasSoundDevice());
    EXPECT_EQ(noDevice, 0);
    ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
    service->Play(3);
    broken->breakDown();
    EXPECT_FALSE(service->hasSoundDevice());
    EXPECT_EQ(noDevice, 1);
    // The broken device never pulled: the sound starts over on the silent output.
    EXPECT_GT(msUntilDone(5000), 0);
    EXPECT_EQ(done, std::vector<int>{3});
}

// The device in use is unplugged while a sound plays: the service says so within a second and
// keeps time; once a device is listed again, sound goes to it and the service says so. A new
// default device is followed without a word.
TEST_F(Playback, AnUnpluggedDeviceIsFollowedBackWhenOneIsListedAgain)
{
    bool listed = true;
    std::vector<UnpluggableOutput *> made;
    auto first = std::make_unique<UnpluggableOutput>(program.clock, listed);
    made.push_back(first.get());
    attach(std::move(first));
    service->setOutputMaker([&] {
        auto output = std::make_unique<UnpluggableOutput>(program.clock, listed);
        made.push_back(output.get());
        return output;
    });
    int found = 0;
    QObject::connect(service.get(), &SoundPlay::soundDeviceFound, service.get(), [&] { ++found; });
    ASSERT_TRUE(service->hasSoundDevice());
    ASSERT_TRUE(service->LoadFile(3, sound("word.mp3")));
    service->Play(3);
    program.clock.advance(100);

    listed = false;
    made.back()->gone = true;
    program.clock.advance(PlaybackService::kDeviceWatchMs);
    EXPECT_FALSE(service->hasSoundDevice());
    EXPECT_EQ(noDevice, 1);
    // Nothing is listed: the silent output is left alone, and the sound ends once.
    program.clock.advance(5 * PlaybackService::kDeviceWatchMs);
    EXPECT_EQ(done, std::vector<int>{3});
    EXPECT_EQ(noDevice, 1);
    EXPECT_EQ(found, 0);

    listed = true;
    program.clock.advance(PlaybackService::kDeviceWatchMs);
    EXPECT_TRUE(service->hasSoundDevice());
    EXPECT_EQ(found, 1);
    const UnpluggableOutput *back = made.back();
    EXPECT_EQ(service->output(), back);
    service->Play(3);
    EXPECT_GT(msUntilDone(5000), 0);
    EXPECT_GT(back->framesTaken(), 0) << "the sound went to the device that came back";

    // Another device becomes the default while one is in use.
    made.back()->gone = true;
    program.clock.advance(PlaybackService::kDeviceWatchMs);
    EXPECT_TRUE(service->hasSoundDevice());
    EXPECT_NE(service->output(), back);
    EXPECT_EQ(service->output(), made.back());
    EXPECT_EQ(noDevice, 1);
    EXPECT_EQ(found, 1);
}

// The real device layer on a machine without a sound server: the service notices at
// start-up and keeps time on the silent output.
TEST(PlaybackWithoutServer, DefaultDeviceFallsBackToTheSilentOutput)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/zorvani-no-sound-server");
    TestProgram program;
    PlaybackService service(program.clock);
    int noDevice = 0;
    int done = 0;
    QObject::connect(&service, &SoundPlay::noSoundDevice, &service, [&] { ++noDevice; });
    QObject::connect(&service, &SoundPlay::SoundPlaybackDone, &service, [&](int) { ++done; });
    service.start();
    EXPECT_FALSE(service.hasSoundDevice());
    EXPECT_EQ(noDevice, 1);
    ASSERT_TRUE(service.LoadRecording(0, TestSounds::tone(44100, 2, 500, 300, 8000)));
    service.Play(0);
    program.clock.advance(480);
    EXPECT_EQ(done, 0);
    program.clock.advance(40);
    EXPECT_EQ(done, 1);
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
}

// The end notice comes when the device has played the sound's last frame, not when the
// mixer handed it over; stopping or replaying a sound whose end is still queued notifies
// at once, and only once.
TEST_F(Playback, EndNoticeWaitsForTheDeviceToPlayTheEnd)
{
    auto queuedOutput = std::make_unique<QueuedOutput>(program.clock);
    QueuedOutput *device = queuedOutput.get();
    attach(std::move(queuedOutput));
    ASSERT_TRUE(service->LoadRecording(0, TestSounds::tone(44100, 2, 500, 300, 8000)));

    device->queued = 4410; // 100 ms in the device
    service->Play(0);
    program.clock.advance(600);
    EXPECT_TRUE(done.empty()) << "notified while the device still held the end";
    device->queued = 0;
    program.clock.advance(20);
    EXPECT_EQ(done, std::vector<int>{0});

    for (const bool replay : {false, true}) {
        done.clear();
        device->queued = 4410;
        service->Play(0);
        program.clock.advance(600);
        ASSERT_TRUE(done.empty());
        if (replay)
            service->Play(0);
        else
            service->Stop(0);
        program.clock.advance(20);
        EXPECT_EQ(done, std::vector<int>{0}) << (replay ? "replayed" : "stopped");
    }
}

TEST_F(Playback, VolumeAndTempoAreClamped)
{
    service->SetVolume(0, 150);
    service->SetTempo(0, 80);
    EXPECT_EQ(service->volume(0), 100);
    EXPECT_EQ(service->tempo(0), 50);
    service->SetVolume(0, -3);
    service->SetTempo(0, -70);
    EXPECT_EQ(service->volume(0), 0);
    EXPECT_EQ(service->tempo(0), -50);
}

} // namespace
