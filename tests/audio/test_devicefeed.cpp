#include "audio/devicefeed.h"
#include "audio/mixer.h"
#include "audio/tempo.h"
#include "playbacktestsounds.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// A device as the audio thread sees it: a queue of buffer frames that the hardware takes
// from at 44100 Hz, one feed period at a time. It notes every frame it had to make up
// because the queue ran dry (an underrun: a gap in the sound).
class DeviceModel
{
public:
    explicit DeviceModel(int bufferFrames)
        : m_bufferFrames(bufferFrames)
    {
    }

    int freeFrames() const { return m_bufferFrames - int(m_queue.size()); }
    int queued() const { return int(m_queue.size()); }
    int underrunFrames() const { return m_underrun; }
    // Frames queued ahead of the first sounding one; -1 when none sounds.
    int framesBeforeSound() const
    {
        for (std::size_t i = 0; i < m_queue.size(); ++i)
            if (m_queue[i])
                return int(i);
        return -1;
    }

    void write(const std::int16_t *frames, int count)
    {
        for (int f = 0; f < count; ++f)
            m_queue.push_back(frames[2 * f] != 0 || frames[2 * f + 1] != 0);
    }
    void play(int frames)
    {
        for (int f = 0; f < frames; ++f) {
            if (m_queue.empty())
                ++m_underrun;
            else
                m_queue.pop_front();
        }
    }

private:
    int m_bufferFrames;
    std::deque<bool> m_queue; // whether each queued frame sounds
    int m_underrun = 0;
};

constexpr int kBuffer = 2205; // 50 ms
constexpr int kIdle = 441;    // 10 ms: two feeds of 5 ms
constexpr int kPeriod = 220;  // what the hardware takes between two feeds

struct Rig
{
    Mixer mixer;
    DeviceFeed feed{mixer, kBuffer, kIdle};
    DeviceModel device{kBuffer};
    std::vector<std::int16_t> out = std::vector<std::int16_t>(std::size_t(kBuffer) * 2);

    void feedOnce()
    {
        const int frames = feed.feed(device.freeFrames(), out.data());
        device.write(out.data(), frames);
        mixer.collect();
    }
    // `periods` feed periods: the hardware plays one, the audio thread tops up.
    void run(int periods, const std::function<void()> &each = {})
    {
        for (int i = 0; i < periods; ++i) {
            device.play(kPeriod);
            feedOnce();
            if (each)
                each();
        }
    }
    void play(int ms)
    {
        mixer.start(0, std::make_unique<TempoReader>(std::make_shared<const PcmBuffer>(TestSounds::constant(
                                                         44100, 2, 44100 * ms / 1000, 5000)),
                                                     0.0));
        feed.setSounding(true);
        feedOnce(); // the output feeds at once when a sound starts
    }
};

// While nothing plays only the idle amount is queued, never less: a new sound waits behind
// at most 10 ms of silence, and the device never runs dry.
TEST(DeviceFeed, IdleKeepsOnlyTwoFeedsQueuedAndNeverRunsDry)
{
    Rig rig;
    rig.feedOnce();
    rig.run(200, [&] { ASSERT_EQ(rig.device.queued(), kIdle); });
    EXPECT_EQ(rig.device.underrunFrames(), 0);

    rig.play(500);
    const int before = rig.device.framesBeforeSound();
    ASSERT_GE(before, 0) << "the sound was not fed at Play";
    EXPECT_LE(before, kIdle) << "the sound waits behind the whole buffer of silence";
}

// While a sound plays the whole buffer is kept full; once it is over (the service says so
// after it ended) the queue drains back to the idle amount without a gap, and the next
// sound is again only the idle amount away.
TEST(DeviceFeed, PlayingFillsTheBufferAndTheQueueDrainsAfterwards)
{
    Rig rig;
    rig.feedOnce();
    rig.run(10);
    rig.play(300);
    rig.run(5);
    EXPECT_EQ(rig.device.queued(), kBuffer);
    rig.run(60); // the sound ends within these 300 ms
    rig.feed.setSounding(false);
    int largest = 0;
    rig.run(40, [&] { largest = std::max(largest, rig.device.queued()); });
    EXPECT_EQ(rig.device.queued(), kIdle);
    EXPECT_LE(largest, kBuffer);
    EXPECT_EQ(rig.device.underrunFrames(), 0);

    rig.play(300);
    EXPECT_LE(rig.device.framesBeforeSound(), kIdle);
}

// The room the device reports decides: never more than it has room for, whatever the
// state, and nothing while more than the target is queued.
TEST(DeviceFeed, NeverWritesMoreThanTheDeviceHasRoomFor)
{
    Mixer mixer;
    DeviceFeed feed(mixer, kBuffer, kIdle);
    struct Case
    {
        bool sounding;
        int freeFrames;
        int expected;
    };
    const Case cases[] = {
        {false, kBuffer, kIdle},
        {false, kBuffer - 100, kIdle - 100},
        {false, kBuffer - kIdle, 0},
        {false, 0, 0},
        {true, kBuffer, kBuffer},
        {true, 300, 300},
        {true, 0, 0},
        {false, kBuffer + 500, kIdle}, // a device that grew its buffer
        {true, -5, 0},
    };
    for (const Case &c : cases) {
        feed.setSounding(c.sounding);
        EXPECT_EQ(feed.framesToFeed(c.freeFrames), c.expected)
            << "sounding " << c.sounding << ", free " << c.freeFrames;
    }
}

// A sound server's device that takes a whole block at a time (on this machine's null sink,
// 80 ms) and keeps time when the stream runs dry: what the stream is short by is skipped
// from what is written next, so a sound written then loses its start.
class BlockDevice
{
public:
    BlockDevice(int bufferFrames, int blockFrames)
        : m_bufferFrames(bufferFrames)
        , m_blockFrames(blockFrames)
    {
    }

    int freeFrames() const { return m_bufferFrames - int(m_queue.size()); }
    int queued() const { return int(m_queue.size()); }
    int soundingFramesSkipped() const { return m_skippedSounding; }

    void write(const std::int16_t *frames, int count)
    {
        for (int f = 0; f < count; ++f) {
            const bool sounding = frames[2 * f] != 0 || frames[2 * f + 1] != 0;
            if (m_debt > 0) {
                --m_debt;
                m_skippedSounding += sounding ? 1 : 0;
            } else {
                m_queue.push_back(sounding);
            }
        }
    }
    struct Step
    {
        bool tookBlock = false;
        bool ranDry = false;
    };
    // Advances the device by `frames`.
    Step play(int frames)
    {
        Step step;
        for (int f = 0; f < frames; ++f) {
            if (++m_clock % m_blockFrames != 0)
                continue;
            step.tookBlock = true;
            const int have = std::min(int(m_queue.size()), m_blockFrames);
            m_queue.erase(m_queue.begin(), m_queue.begin() + have);
            if (have < m_blockFrames) {
                m_debt += m_blockFrames - have;
                step.ranDry = true;
            }
        }
        return step;
    }

private:
    int m_bufferFrames;
    int m_blockFrames;
    std::deque<bool> m_queue;
    int m_debt = 0;
    long m_clock = 0;
    int m_skippedSounding = 0;
};

// On a device that reads further ahead than the idle amount, the feed learns from the
// device running dry: within a second of idling it keeps enough queued that the device no
// longer runs dry, and every sound after that plays from its first frame.
TEST(DeviceFeed, AFarReadingDeviceRaisesTheIdleAmountUntilSoundsKeepTheirStart)
{
    constexpr int kBig = 5292;   // 120 ms
    constexpr int kBlock = 3528; // 80 ms
    Mixer mixer;
    DeviceFeed feed(mixer, kBig, kIdle);
    BlockDevice device(kBig, kBlock);
    std::vector<std::int16_t> out(std::size_t(kBig) * 2);
    int dryTimes = 0;
    // One feed period; whether the device took a block in it.
    const auto period = [&] {
        const BlockDevice::Step step = device.play(kPeriod);
        if (step.ranDry) {
            ++dryTimes;
            feed.deviceRanDry();
        }
        const int frames = feed.feed(device.freeFrames(), out.data());
        device.write(out.data(), frames);
        mixer.collect();
        return step.tookBlock;
    };
    for (int i = 0; i < 200; ++i) // one second of idling
        period();
    ASSERT_GT(dryTimes, 0) << "the model device never ran dry: the test shows nothing";
    EXPECT_GE(feed.idleFrames(), kBlock - kPeriod);
    EXPECT_LE(feed.idleFrames(), kBlock + kIdle) << "the idle amount grew past what the device needs";

    // The worst moment for a new sound: right after the device took a block. Then a
    // hands-free cycle for two minutes: 0.5 s sounds, 0.8 s apart.
    while (!period()) {
    }
    const int dryBefore = dryTimes;
    for (int sound = 0; sound < 90; ++sound) {
        mixer.start(
            0, std::make_unique<TempoReader>(
                   std::make_shared<const PcmBuffer>(TestSounds::constant(44100, 2, 44100 / 2, 5000)), 0.0));
        feed.setSounding(true);
        device.write(out.data(), feed.feed(device.freeFrames(), out.data())); // fed at once
        for (int i = 0; i < 100; ++i)
            period();
        feed.setSounding(false);
        for (int i = 0; i < 160; ++i)
            period();
        ASSERT_EQ(device.soundingFramesSkipped(), 0) << "sound " << sound << " lost its start";
    }
    EXPECT_EQ(dryTimes, dryBefore);
}

// The idle amount never grows past the buffer, however often the device runs dry.
TEST(DeviceFeed, RunningDryRaisesTheIdleAmountOnlyUpToTheBuffer)
{
    Mixer mixer;
    DeviceFeed feed(mixer, kBuffer, kIdle);
    for (int i = 0; i < 20; ++i)
        feed.deviceRanDry();
    EXPECT_EQ(feed.idleFrames(), kBuffer);
    EXPECT_EQ(feed.framesToFeed(kBuffer), kBuffer);
}

} // namespace
