#pragma once

#include <QtGlobal>

class ReviewStore;

// Adds the time the program runs (what the status bar's study-time display counts) to the
// learner's study time per day, a minute at a time so that a killed program loses less than a
// minute. The status bar's timer calls tick() with its clock's tick count; a gap of more than
// five minutes between ticks (the machine slept) is not study time.
class StudyTimeLog
{
public:
    explicit StudyTimeLog(ReviewStore &store);

    void tick(qint64 tickMs);
    // Writes what has gathered (the program is closing).
    void flush();

private:
    ReviewStore &m_store;
    qint64 m_lastMs = -1;
    qint64 m_pendingMs = 0;
};
