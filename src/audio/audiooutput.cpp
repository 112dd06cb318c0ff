/*
 * Drives a PcmSource at real-time pace from a Clock when there is no device, discarding what it
 * pulls.
 */
#include "audiooutput.h"

#include "mixer.h"

#include <algorithm>

namespace {

constexpr int kPullFrames = 4096;

} // namespace

SilentOutput::SilentOutput(Clock &clock, int tickMs, QObject *parent)
    : AudioOutput(parent)
    , m_timer(clock, std::max(1, tickMs))
    , m_buffer(std::size_t(kPullFrames) * Mixer::kChannels)
{
    connect(&m_timer, &Timer::timeout, this, &SilentOutput::tick);
}

bool SilentOutput::start(PcmSource *source)
{
    m_source = source;
    return true;
}

void SilentOutput::stop()
{
    m_timer.stop();
    m_active = false;
    m_source = nullptr;
}

void SilentOutput::setActive(bool active)
{
    // With no source or no change, a deactivation still pulls 0 frames so the source takes up
    // pending stop requests.
    if (!m_source || active == m_active) {
        if (!active && m_source)
            m_source->pull(m_buffer.data(), 0);
        return;
    }
    m_active = active;
    if (active) {
        m_origin = m_timer.clock().nowMs();
        m_sinceOrigin = 0;
        m_timer.start();
    } else {
        tick(); // what became due up to now still belongs to the sound
        m_timer.stop();
        m_source->pull(m_buffer.data(), 0);
    }
}

void SilentOutput::tick()
{
    if (!m_source)
        return;
    const qint64 elapsed = m_timer.clock().nowMs() - m_origin;
    // Frames due are counted from the activation time rather than per tick, so rounding never
    // accumulates: 25 ms at a rate of 48000 gives 1200.
    const std::int64_t due = elapsed * Mixer::kSampleRate / 1000;
    while (m_sinceOrigin < due) {
        const int n = int(std::min<std::int64_t>(kPullFrames, due - m_sinceOrigin));
        m_source->pull(m_buffer.data(), n);
        m_sinceOrigin += n;
        m_taken += n;
    }
}
