/*
 * Sums the milliseconds between consecutive ticks and, once a minute has gathered, writes them to
 * today's study time in whole seconds.
 */
#include "review/studytimelog.h"

#include "review/reviewstore.h"
#include "review/walltime.h"

namespace {
constexpr qint64 kFlushMs = 60'000;
constexpr qint64 kLongestGapMs = 5 * 60'000;
} // namespace

StudyTimeLog::StudyTimeLog(ReviewStore &store)
    : m_store(store)
{
}

void StudyTimeLog::tick(qint64 tickMs)
{
    if (m_lastMs >= 0) {
        const qint64 gap = tickMs - m_lastMs;
        // A first tick only sets the baseline. A clock running backwards or a gap over five
        // minutes adds nothing.
        if (gap > 0 && gap <= kLongestGapMs)
            m_pendingMs += gap;
    }
    m_lastMs = tickMs;
    if (m_pendingMs >= kFlushMs)
        flush();
}

void StudyTimeLog::flush()
{
    const int seconds = int(m_pendingMs / 1000);
    if (seconds <= 0)
        return;
    // The sub-second remainder stays pending, and all of it does when the write fails, so a later
    // flush retries it.
    if (m_store.addStudySeconds(m_store.wallTime().today(), seconds).ok())
        m_pendingMs -= qint64(seconds) * 1000;
}
