/*
 * Checks ManualClock and Timer, where time moves only through advance(). advance() fires due
 * timers in time order, with nowMs equal to each due time. Restarting a timer moves its due time
 * and stop cancels it, and a timer deleted inside another timer's handler is not fired.
 */
#include "base/clock.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ManualClock, FiresTimersInTimeOrderAndOneShotsStopThemselves)
{
    ManualClock clock;
    std::vector<std::pair<char, qint64>> fired;
    Timer repeating(clock, 100);
    Timer oneShot(clock, 250);
    QObject::connect(&repeating, &Timer::timeout, [&] { fired.push_back({'r', clock.nowMs()}); });
    QObject::connect(&oneShot, &Timer::timeout, [&] {
        oneShot.stop();
        fired.push_back({'o', clock.nowMs()});
    });
    repeating.start();
    oneShot.start();
    clock.advance(399);
    // The repeating timer fires at 100, 200 and 300, with the one-shot at 250 between them; 400 is
    // never reached at 399.
    const std::vector<std::pair<char, qint64>> expected{{'r', 100}, {'r', 200}, {'o', 250}, {'r', 300}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.nowMs(), 399);
    EXPECT_FALSE(oneShot.isActive());
    EXPECT_TRUE(repeating.isActive());
}

TEST(ManualClock, RestartMovesTheDueTimeAndStopCancels)
{
    ManualClock clock;
    int ticks = 0;
    Timer t(clock, 1000);
    QObject::connect(&t, &Timer::timeout, [&] { ++ticks; });
    t.start();
    clock.advance(900);
    t.start(); // restarted: due at 1900 now
    clock.advance(900);
    EXPECT_EQ(ticks, 0);
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
    t.stop();
    clock.advance(10'000);
    EXPECT_EQ(ticks, 1);
    // Once stopped, no timer is left queued, even after a long advance.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(ManualClock, TimerDestroyedInsideAnotherHandlerIsNotFired)
{
    ManualClock clock;
    auto *victim = new Timer(clock, 20);
    bool victimFired = false;
    QObject::connect(victim, &Timer::timeout, [&] { victimFired = true; });
    Timer killer(clock, 10);
    QObject::connect(&killer, &Timer::timeout, [&] {
        killer.stop();
        // The killer is due at 10 and deletes the victim before its 20 ms due time.
        delete victim;
    });
    victim->start();
    killer.start();
    clock.advance(100);
    EXPECT_FALSE(victimFired);
}
