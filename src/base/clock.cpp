/*
 * Implements the timers and the two clocks that drive them. A Timer keeps only its interval and
 * its active flag and asks its clock to arm or disarm it. The clock calls fire() when the interval
 * has passed, and fire() re-arms before emitting timeout, so a timer repeats until it is stopped.
 * SystemClock backs each Timer with a single-shot Qt timer. ManualClock keeps a list of due times
 * and fires them only inside advance().
 */
#include "clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <algorithm>

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

Timer::Timer(Clock &clock, int intervalMs, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_interval(intervalMs)
{
}

Timer::~Timer()
{
    // Disarms on destruction, so that the clock keeps no pointer to a deleted timer.
    if (m_active)
        m_clock.disarm(this);
}

void Timer::start()
{
    m_active = true;
    m_clock.arm(this, m_interval);
}

void Timer::start(int ms)
{
    m_interval = ms;
    start();
}

void Timer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    m_clock.disarm(this);
}

void Timer::fire()
{
    if (!m_active)
        return;
    m_clock.arm(this, m_interval); // re-arm first, so a handler's stop() wins
    emit timeout();
}

// One QTimer per running Timer, created on demand.
struct SystemClock::Impl
{
    QElapsedTimer elapsed;
    QHash<Timer *, QTimer *> timers;
};

SystemClock::SystemClock()
    : d(std::make_unique<Impl>())
{
    d->elapsed.start();
}

SystemClock::~SystemClock() = default;

qint64 SystemClock::nowMs() const
{
    return d->elapsed.elapsed();
}

void SystemClock::arm(Timer *timer, int ms)
{
    QTimer *&qt = d->timers[timer];
    if (!qt) {
        // The QTimer is a child of the Timer and is destroyed with it; the destroyed connection
        // below removes its hash entry.
        qt = new QTimer(timer);
        qt->setSingleShot(true);
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt, &QTimer::timeout, timer, &Timer::fire);
        QObject::connect(timer, &QObject::destroyed, qt, [this, timer] { d->timers.remove(timer); });
    }
    qt->start(std::max(0, ms));
}

void SystemClock::disarm(Timer *timer)
{
    if (QTimer *qt = d->timers.value(timer))
        qt->stop();
}

void ManualClock::arm(Timer *timer, int ms)
{
    // Arming again replaces the old entry, so a timer is never listed twice.
    disarm(timer);
    // At least 1 ms, so a zero interval cannot fire forever within one advance.
    m_armed.push_back({timer, m_now + std::max(1, ms), m_nextOrder++});
}

void ManualClock::disarm(Timer *timer)
{
    std::erase_if(m_armed, [timer](const Armed &a) { return a.timer == timer; });
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        auto next = std::min_element(m_armed.begin(), m_armed.end(), [](const Armed &a, const Armed &b) {
            // Timers due at the same moment fire in the order they were armed.
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_armed.end() || next->due > target)
            break;
        Timer *timer = next->timer;
        // While the handler runs, nowMs() reads the due time; a timer the handler re-arms within
        // the target can fire again in the same advance.
        m_now = next->due;
        m_armed.erase(next);
        timer->fire();
    }
    m_now = target;
}
