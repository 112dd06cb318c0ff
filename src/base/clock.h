#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class Timer;

// The source of time for every timer and tick count that behaviour depends on. The program
// runs on SystemClock; tests use ManualClock and advance a 15-second countdown at once.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary origin (the system tick count).
    virtual qint64 nowMs() const = 0;

    // The clock the program runs on.
    static Clock &system();

protected:
    friend class Timer;
    // Called by Timer: arm `timer` to fire after `ms`, replacing any earlier arming.
    virtual void arm(Timer *timer, int ms) = 0;
    virtual void disarm(Timer *timer) = 0;
};

// A timer in the manner of the program's deferred work: an interval, start, stop, and a
// `timeout` signal on every tick. A handler that wants one shot stops the timer first.
// User-interface thread only.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(Clock &clock = Clock::system(), int intervalMs = 1000, QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    bool isActive() const { return m_active; }
    Clock &clock() const { return m_clock; }

    // Starts (or restarts) the interval from now.
    void start();
    void start(int ms);
    void stop();

    // Called by clocks when the interval has passed.
    void fire();

signals:
    void timeout();

private:
    Clock &m_clock;
    int m_interval;
    bool m_active = false;
};

class SystemClock final : public Clock
{
public:
    SystemClock();
    ~SystemClock() override;
    qint64 nowMs() const override;

protected:
    void arm(Timer *timer, int ms) override;
    void disarm(Timer *timer) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A clock that moves only when told to. `advance` fires every timer that falls due, in
// time order, with nowMs() set to the moment each one is due.
class ManualClock final : public Clock
{
public:
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms);
    void setNow(qint64 ms) { m_now = ms; }
    int pendingTimers() const { return int(m_armed.size()); }

protected:
    void arm(Timer *timer, int ms) override;
    void disarm(Timer *timer) override;

private:
    struct Armed
    {
        Timer *timer;
        qint64 due;
        quint64 order;
    };
    std::vector<Armed> m_armed;
    qint64 m_now = 0;
    quint64 m_nextOrder = 0;
};
