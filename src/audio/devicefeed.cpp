/*
 * Sizes each write to the device from the room it reports: while sounding, the queue is topped up
 * to the whole buffer; while idle, only to m_idleFrames, which deviceRanDry() raises one step at a
 * time.
 */
#include "devicefeed.h"

#include "mixer.h"

#include <algorithm>

DeviceFeed::DeviceFeed(PcmSource &source, int bufferFrames, int idleFrames)
    : m_source(source)
    , m_bufferFrames(std::max(1, bufferFrames))
    , m_idleFrames(std::clamp(idleFrames, 1, m_bufferFrames))
    , m_idleStep(m_idleFrames)
{
}

void DeviceFeed::deviceRanDry()
{
    // With an 8820-frame buffer and 1764 idle frames, each dry run adds 1764: 3528, 5292, 7056,
    // then 8820, where it stays.
    m_idleFrames = std::min(m_idleFrames + m_idleStep, m_bufferFrames);
}

int DeviceFeed::queuedFrames(int freeFrames) const
{
    return m_bufferFrames - std::clamp(freeFrames, 0, m_bufferFrames);
}

int DeviceFeed::framesToFeed(int freeFrames) const
{
    const int room = std::clamp(freeFrames, 0, m_bufferFrames);
    const int queued = queuedFrames(freeFrames);
    const int target = sounding() ? m_bufferFrames : m_idleFrames;
    return std::clamp(target - queued, 0, room);
}

int DeviceFeed::feed(int freeFrames, std::int16_t *out)
{
    const int frames = framesToFeed(freeFrames);
    // A pull of 0 frames still takes up the players' requests.
    m_source.pull(out, frames);
    return frames;
}
