#pragma once

#include <atomic>
#include <cstdint>

class PcmSource;

// How much sound the audio thread hands the device on each feed. A device that is kept
// full while nothing plays makes every new sound wait behind the silence queued ahead of
// it, so the feed keeps only `idleFrames` queued while the output is idle (enough to ride
// out a late feed or two) and fills the device's whole buffer while a sound plays, where a
// deep queue guards against dropouts and costs nothing: it drains back to the idle amount
// once the sound is over.
//
// setSounding() may be called on any thread; framesToFeed() and feed() on the audio
// thread only.
class DeviceFeed
{
public:
    DeviceFeed(PcmSource &source, int bufferFrames, int idleFrames);

    // Whether anything plays or is about to (PlaybackService's activity).
    void setSounding(bool sounding) { m_sounding.store(sounding, std::memory_order_release); }
    bool sounding() const { return m_sounding.load(std::memory_order_acquire); }
    int bufferFrames() const { return m_bufferFrames; }
    int idleFrames() const { return m_idleFrames; }

    // The device ran dry. A sound server whose device reads further ahead than the idle
    // amount takes more than is queued; what is written next lands behind its read position
    // and is skipped, so a new sound would lose its start. Each time, keep one idle step
    // more queued, up to the whole buffer: the feed settles where the device stops running dry.
    void deviceRanDry();

    // Frames the device still holds, given the room it reports.
    int queuedFrames(int freeFrames) const;
    // Frames to write now, given the room the device reports (frames it would take).
    int framesToFeed(int freeFrames) const;
    // Pulls framesToFeed(freeFrames) frames of 44100 Hz stereo from the source into `out`
    // (room for freeFrames frames); returns how many.
    int feed(int freeFrames, std::int16_t *out);

private:
    PcmSource &m_source;
    int m_bufferFrames;
    int m_idleFrames;
    int m_idleStep;
    std::atomic<bool> m_sounding{false};
};
