/*
 * Checks Fsrs::Scheduler against reference figures and against its own rules. walk replays a
 * history of (grade, days since the previous review) from a fixed start time, feeding each
 * returned Card back into review(), so all memory state travels in the card. The Scheduler holds
 * only options: the parameters, the desired retention and an optional fuzz source. Intervals are
 * read in whole days as (due − lastReview) / kSecondsPerDay.
 */
#include "review/fsrs.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <vector>

using namespace Fsrs;

namespace {

// Absolute tolerance used when comparing stability and difficulty with the reference figures.
constexpr double kReference = 1e-4;
// A fixed start time keeps results independent of when the tests run.
const qint64 kStart = 1669725000; // 2022-11-29 12:30 UTC, the reference suites' start

Card walk(const Scheduler &scheduler, const std::vector<std::pair<Grade, int>> &reviews)
{
    Card card;
    qint64 t = kStart;
    for (const auto &[grade, daysBefore] : reviews) {
        // A gap of 0 reviews again at the same moment, so {Again, 0}, {Good, 0}, {Good, 1} fall at
        // kStart, kStart and kStart + 86400.
        t += daysBefore * kSecondsPerDay;
        card = scheduler.review(card, grade, t);
    }
    return card;
}

// Reference values from the algorithm's own published test suites (py-fsrs and fsrs-rs, for
// the FSRS-6 default parameters).
TEST(FsrsReference, FirstReviewStateByGrade)
{
    struct Case
    {
        Grade grade;
        double stability, difficulty;
    } cases[] = {
        {Grade::Again, 0.212, 6.4133},
        {Grade::Hard, 1.2931, 5.1121707},
        {Grade::Good, 2.3065, 2.118104},
        {Grade::Easy, 8.2956, 1.0},
    };
    const Scheduler scheduler;
    for (const Case &c : cases) {
        // Each case starts from a blank Card, so only the first-review rule applies.
        const Card card = scheduler.review(Card{}, c.grade, kStart);
        EXPECT_NEAR(card.stability, c.stability, kReference) << int(c.grade);
        EXPECT_NEAR(card.difficulty, c.difficulty, kReference) << int(c.grade);
    }
}

TEST(FsrsReference, MemoryStateAfterSameDayAndSpacedReviews)
{
    const std::vector<std::pair<Grade, int>> history = {{Grade::Again, 0}, {Grade::Good, 0},
                                                        {Grade::Good, 1},  {Grade::Good, 3},
                                                        {Grade::Good, 8},  {Grade::Good, 21}};
    const Card card = walk(Scheduler{}, history);
    EXPECT_NEAR(card.stability, 53.62691, kReference);
    EXPECT_NEAR(card.difficulty, 6.3574867, kReference);

    // The same without the same-day terms (w17…w19 = 0): only stability changes.
    Scheduler::Options frozen;
    // Zeroing parameters 17…19 changes stability but leaves difficulty unchanged, which shows
    // these terms act only on stability.
    frozen.parameters[17] = frozen.parameters[18] = frozen.parameters[19] = 0.0;
    const Card flat = walk(Scheduler(frozen), history);
    EXPECT_NEAR(flat.stability, 53.335106, kReference);
    EXPECT_NEAR(flat.difficulty, 6.3574867, kReference);
}

TEST(FsrsReference, IntervalsWithLearningStepsAndLapses)
{
    const Grade g = Grade::Good, a = Grade::Again;
    const Grade grades[] = {g, g, g, g, g, g, a, a, g, g, g, g, g};
    const std::vector<qint64> expected = {0, 2, 11, 46, 163, 498, 0, 0, 2, 4, 7, 12, 21};

    const Scheduler scheduler;
    Card card;
    qint64 t = kStart;
    std::vector<qint64> intervals;
    for (Grade grade : grades) {
        card = scheduler.review(card, grade, t);
        // Integer division drops part-days, so learning steps measured in minutes count as 0; each
        // next review is answered exactly at due.
        intervals.push_back((card.due - card.lastReview) / kSecondsPerDay);
        t = card.due;
    }
    EXPECT_EQ(intervals, expected);
}

TEST(FsrsReference, DifficultyFloorsAtOneAfterRepeatedEasy)
{
    const Scheduler scheduler;
    Card card;
    for (int i = 0; i < 10; ++i)
        card = scheduler.review(card, Grade::Easy, kStart + i);
    EXPECT_EQ(card.difficulty, 1.0);
}

// --- the scheduler's own rules ------------------------------------------------------------

TEST(FsrsScheduler, RetrievabilityIsNinetyPercentAfterStabilityDays)
{
    const Scheduler scheduler;
    for (double s : {1.0, 7.0, 30.0, 365.0}) {
        Card card;
        card.state = State::Review;
        card.stability = s;
        card.lastReview = kStart;
        // At s days elapsed retrievability is 0.9, at lastReview it is 1.0, and a blank card reads
        // 0.0.
        EXPECT_NEAR(scheduler.retrievability(card, kStart + qint64(s) * kSecondsPerDay), 0.9, 1e-12) << s;
        EXPECT_EQ(scheduler.retrievability(card, kStart), 1.0);
    }
    EXPECT_EQ(scheduler.retrievability(Card{}, kStart), 0.0);
}

TEST(FsrsScheduler, IntervalFollowsDesiredRetentionWithinItsRange)
{
    struct Case
    {
        double asked, kept;
        double stability;
        int days;
    } cases[] = {
        {0.90, 0.90, 10.0, 10},   // R(S, S) = 0.9
        {0.90, 0.90, 0.3, 1},     // never less than a day
        {0.90, 0.90, 1e9, 36500}, // never more than the maximum
        {0.80, 0.80, 10.0, 33},   // lower retention, longer wait
        {0.97, 0.97, 10.0, 2},    // higher retention, shorter wait
        {0.50, 0.70, 10.0, 93},   // outside the range: held at its ends
        {0.999, 0.97, 10.0, 2},
    };
    for (const Case &c : cases) {
        Scheduler scheduler;
        // Desired retention is held within 0.70…0.97, so 0.50 becomes 0.70 and 0.999 becomes 0.97;
        // intervals are kept within 1…36500 days.
        scheduler.setDesiredRetention(c.asked);
        EXPECT_DOUBLE_EQ(scheduler.options().desiredRetention, c.kept) << c.asked;
        EXPECT_EQ(scheduler.nextIntervalDays(c.stability), c.days) << c.asked << " " << c.stability;
    }
}

TEST(FsrsScheduler, LapseGoesToRelearningAndBack)
{
    const Scheduler scheduler;
    Card card = scheduler.review(Card{}, Grade::Easy, kStart);
    ASSERT_EQ(card.state, State::Review);
    const qint64 t = card.due;
    card = scheduler.review(card, Grade::Again, t);
    EXPECT_EQ(card.state, State::Relearning);
    EXPECT_EQ(card.lapses, 1);
    // The relearning wait after the lapse is 600 s; reps counts all three reviews, the lapse
    // included.
    EXPECT_EQ(card.due, t + 600);
    card = scheduler.review(card, Grade::Good, card.due);
    EXPECT_EQ(card.state, State::Review);
    EXPECT_GE(card.due - card.lastReview, kSecondsPerDay);
    EXPECT_EQ(card.reps, 3);
}

TEST(FsrsScheduler, HardOnTheFirstStepWaitsBetweenTheFirstTwoSteps)
{
    const Scheduler scheduler;
    const Card card = scheduler.review(Card{}, Grade::Hard, kStart);
    EXPECT_EQ(card.state, State::Learning);
    // Hard on a new card waits 330 s, that is 5.5 minutes.
    EXPECT_EQ(card.due - kStart, 330);
}

TEST(FsrsScheduler, FuzzStaysInItsRangeAndIsOffWithoutASource)
{
    // A fresh "easy" item waits round(8.2956) = 8 days; its fuzz range is 6…10.
    struct Case
    {
        double draw;
        qint64 days;
    } cases[] = {{0.0, 6}, {0.5, 8}, {0.99999, 10}, {1.0, 10}};
    for (const Case &c : cases) {
        Scheduler scheduler;
        scheduler.setFuzzSource([&] { return c.draw; });
        const Card card = scheduler.review(Card{}, Grade::Easy, kStart);
        EXPECT_EQ((card.due - card.lastReview) / kSecondsPerDay, c.days) << c.draw;
    }
    // Without a fuzz source the rounded 8 days is used as is.
    EXPECT_EQ((Scheduler{}.review(Card{}, Grade::Easy, kStart).due - kStart) / kSecondsPerDay, 8);
}

TEST(FsrsScheduler, ParametersOutsideTheirBoundsArePulledIn)
{
    Parameters w = defaultParameters();
    // w[6] lies above its upper bound and w[10] below its lower one; setParameters moves each
    // exactly onto the bound it crossed.
    w[6] = 100;
    w[10] = -42;
    EXPECT_FALSE(withinBounds(w));
    Scheduler scheduler;
    scheduler.setParameters(w);
    EXPECT_TRUE(withinBounds(scheduler.options().parameters));
    EXPECT_EQ(scheduler.options().parameters[6], upperBounds()[6]);
    EXPECT_EQ(scheduler.options().parameters[10], lowerBounds()[10]);
    EXPECT_TRUE(withinBounds(defaultParameters()));
}

// Days between reviews are calendar days: the evening before and the morning after are a
// day apart; morning and evening of one day are the same day.
TEST(FsrsScheduler, ElapsedDaysAreCalendarDays)
{
    const auto at = [](int day, int h, int m) {
        // Builds local times; elapsedDays counts changes of date, not spans of 24 h: 23:59 to
        // 00:01 counts as 1, 20:00 to 08:00 two dates later counts as 2 although only 36 h pass,
        // and going backwards gives a negative count.
        return QDateTime(QDate(2026, 3, 1).addDays(day), QTime(h, m)).toSecsSinceEpoch();
    };
    struct Case
    {
        qint64 from, to, days;
    } cases[] = {
        {at(0, 23, 59), at(1, 0, 1), 1},
        {at(0, 0, 1), at(0, 23, 59), 0},
        {at(0, 20, 0), at(2, 8, 0), 2},
        {at(1, 8, 0), at(0, 20, 0), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(elapsedDays(c.from, c.to), c.days);

    // So a review early in the morning of the due day counts the full wait.
    const Scheduler scheduler;
    Card card;
    card.state = State::Review;
    card.stability = 2.0;
    card.lastReview = at(0, 20, 0);
    // Only 36 h pass, but that spans two calendar days; with stability 2 that is a full
    // stability's worth, so retrievability is 0.9.
    EXPECT_NEAR(scheduler.retrievability(card, at(2, 8, 0)), 0.9, 1e-12);
}

} // namespace
