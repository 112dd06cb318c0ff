#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

// The date and time of day that review scheduling and the study statistics go by. The
// program reads the system clock; tests set and advance a ManualWallTime over simulated weeks.
// (The tick-count Clock of the timers says nothing about the calendar.)
class WallTime
{
public:
    virtual ~WallTime() = default;
    // Seconds since the epoch, UTC.
    virtual qint64 nowSecs() const = 0;

    QDate today() const { return dayOf(nowSecs()); }
    // The learner's local calendar day of a moment.
    static QDate dayOf(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs).toLocalTime().date(); }
    // The first second after the local day `day` ends.
    static qint64 endOfDay(const QDate &day)
    {
        return QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
    }
    static qint64 startOfDay(const QDate &day) { return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch(); }

    static WallTime &system();
};

class SystemWallTime final : public WallTime
{
public:
    qint64 nowSecs() const override { return QDateTime::currentSecsSinceEpoch(); }
};

inline WallTime &WallTime::system()
{
    static SystemWallTime instance;
    return instance;
}

class ManualWallTime final : public WallTime
{
public:
    explicit ManualWallTime(qint64 secs = 0)
        : m_secs(secs)
    {
    }
    qint64 nowSecs() const override { return m_secs; }
    void set(qint64 secs) { m_secs = secs; }
    void set(const QDateTime &moment) { m_secs = moment.toSecsSinceEpoch(); }
    void advance(qint64 secs) { m_secs += secs; }
    void advanceDays(int days) { m_secs += qint64(days) * 86400; }

private:
    qint64 m_secs;
};
