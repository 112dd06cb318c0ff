/*
 * Implements the scheduler. This covers the parameter tables and their clamping, a cached
 * local-calendar day count, and Scheduler::review. review updates stability and difficulty through
 * the model, then routes the card by state through learning steps, relearning steps or a review
 * interval, and finally fuzzes review intervals. The constructor and setters keep parameters
 * inside their bounds and retention inside 0.70…0.97, so nextIntervalDays and review can rely on
 * both.
 */
#include "review/fsrs.h"

#include <QDateTime>

#include <cmath>
#include <unordered_map>

namespace Fsrs {

const Parameters &defaultParameters()
{
    // In this file only w[20] is read directly, as the decay in nextIntervalDays.
    static const Parameters w{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                              0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                              1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    return w;
}

const Parameters &lowerBounds()
{
    static const Parameters w{kStabilityMin, kStabilityMin, kStabilityMin, kStabilityMin, 1.0,   0.001, 0.001,
                              0.001,         0.0,           0.0,           0.001,         0.001, 0.001, 0.001,
                              0.0,           0.0,           1.0,           0.0,           0.0,   0.0,   0.1};
    return w;
}

const Parameters &upperBounds()
{
    static const Parameters w{100.0, 100.0, 100.0, 100.0, 10.0, 4.0, 4.0, 0.75, 4.5, 0.8, 3.5,
                              5.0,   0.25,  0.9,   4.0,   1.0,  6.0, 2.0, 2.0,  0.8, 0.8};
    return w;
}

Parameters clamped(const Parameters &w)
{
    Parameters out;
    for (int i = 0; i < kParameterCount; ++i)
        out[i] = std::clamp(w[i], lowerBounds()[i], upperBounds()[i]);
    return out;
}

bool withinBounds(const Parameters &w)
{
    for (int i = 0; i < kParameterCount; ++i) {
        // The test is written as !(inside), so a NaN parameter counts as out of bounds.
        if (!(w[i] >= lowerBounds()[i] && w[i] <= upperBounds()[i]))
            return false;
    }
    return true;
}

// The fit turns tens of thousands of review times into days; asking the time zone for each
// one would cost more than the fit itself. Offsets change on the hour (or half hour), so the
// offset of each half-hour is asked once.
qint64 localDay(qint64 secs)
{
    constexpr qint64 kSlot = 1800;
    constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
    // The cache is per thread, so concurrent callers never share or lock it.
    thread_local std::unordered_map<qint64, int> offsets;
    // This is floor division, so negative times fall into the slot before zero: −1 s gives slot
    // −1, not 0.
    const qint64 slot = secs >= 0 ? secs / kSlot : -((-secs + kSlot - 1) / kSlot);
    auto it = offsets.find(slot);
    if (it == offsets.end()) {
        // Past 100000 slots (about 5.7 years of half-hours) the cache is dropped wholesale to
        // bound its memory.
        if (offsets.size() > 100000)
            offsets.clear();
        it = offsets.emplace(slot, QDateTime::fromSecsSinceEpoch(slot * kSlot).offsetFromUtc()).first;
    }
    const qint64 local = secs + it->second;
    const qint64 day =
        local >= 0 ? local / kSecondsPerDay : -((-local + kSecondsPerDay - 1) / kSecondsPerDay);
    return day + kEpochJulianDay;
}

qint64 elapsedDays(qint64 from, qint64 to)
{
    // The difference is in calendar days, not 24-hour spans: 23:00 to 01:00 on the next local day
    // counts 1, while 01:00 to 23:00 on one day counts 0.
    return localDay(to) - localDay(from);
}

Scheduler::Scheduler(Options options)
    : m_options(std::move(options))
{
    // Clamping here means Options filled in by hand are pulled in exactly as through the setters.
    m_options.parameters = clamped(m_options.parameters);
    setDesiredRetention(m_options.desiredRetention);
}

void Scheduler::setDesiredRetention(double retention)
{
    m_options.desiredRetention = std::clamp(retention, kMinRetention, kMaxRetention);
}

void Scheduler::setParameters(const Parameters &w)
{
    m_options.parameters = clamped(w);
}

double Scheduler::retrievability(const Card &card, qint64 now) const
{
    if (card.lastReview < 0)
        return 0.0;
    // A now on an earlier calendar day than lastReview reads as 0 days.
    const qint64 days = std::max<qint64>(0, elapsedDays(card.lastReview, now));
    return model::retrievability(m_options.parameters, double(days), card.stability);
}

int Scheduler::nextIntervalDays(double stability) const
{
    const auto &w = m_options.parameters;
    const double decay = -w[20];
    const double factor = std::pow(0.9, 1.0 / decay) - 1.0;
    // raw solves (1 + factor·t/S)^decay = desiredRetention for t, where factor makes that curve
    // give 0.9 at t = S. Example: at retention 0.9, raw equals S, so S = 12.4 gives 12 days.
    const double raw = stability / factor * (std::pow(m_options.desiredRetention, 1.0 / decay) - 1.0);
    // Round half to even, as the published reference does.
    const double days = std::nearbyint(raw);
    // The result is at least 1 day even for tiny stability, and at most maximumInterval.
    return int(std::clamp(days, 1.0, double(m_options.maximumInterval)));
}

// Published fuzz ranges: ±(1 + 15 % of the part of the interval in 2.5…7 d + 10 % of 7…20 d
// + 5 % beyond), never below 2 days.
qint64 Scheduler::fuzzed(qint64 intervalSeconds) const
{
    // Truncated whole days. Under 3 days, or with no fuzz source, the interval comes back
    // untouched.
    const qint64 days = intervalSeconds / kSecondsPerDay;
    if (!m_fuzz || days < 3)
        return intervalSeconds;
    struct Range
    {
        double start, end, factor;
    };
    static const Range ranges[] = {{2.5, 7.0, 0.15}, {7.0, 20.0, 0.1}, {20.0, 1e300, 0.05}};
    double delta = 1.0;
    for (const Range &r : ranges)
        delta += r.factor * std::max(std::min(double(days), r.end) - r.start, 0.0);
    // Example: 10 days gives delta 1 + 0.15·4.5 + 0.1·3 = 1.975, so lo = 8, hi = 12.
    int lo = int(std::nearbyint(double(days) - delta));
    int hi = int(std::nearbyint(double(days) + delta));
    lo = std::max(2, lo);
    hi = std::min(hi, m_options.maximumInterval);
    // This keeps lo ≤ hi even when maximumInterval is below the lower bound.
    lo = std::min(lo, hi);
    // Uniform over lo…hi; a draw of exactly 1 stays at hi.
    const int fuzzedDays = std::min(lo + int(std::floor(m_fuzz() * double(hi - lo + 1))), hi);
    return qint64(fuzzedDays) * kSecondsPerDay;
}

// Learning and relearning share their step logic: "again" goes back to the first step, "hard"
// repeats the step (between the first two on the first one), "good" moves on and graduates
// after the last, "easy" graduates at once.
Card Scheduler::stepOrGraduate(Card card, Grade grade, const std::vector<int> &steps) const
{
    const auto graduate = [&] {
        card.state = State::Review;
        card.step = 0;
        // lastReview has already been set to now by review, so graduation is measured from this
        // review.
        card.due = card.lastReview + qint64(nextIntervalDays(card.stability)) * kSecondsPerDay;
        return card;
    };
    // Empty steps graduate every grade. A stored step index at or past the end of the list
    // graduates unless the grade is Again.
    if (steps.empty() || (card.step >= int(steps.size()) && grade != Grade::Again))
        return graduate();

    qint64 wait = 0;
    switch (grade) {
    case Grade::Again:
        card.step = 0;
        wait = steps[0];
        break;
    case Grade::Hard:
        if (card.step == 0)
            wait = steps.size() == 1 ? qint64(std::llround(steps[0] * 1.5)) : (steps[0] + steps[1]) / 2;
        else
            wait = steps[card.step];
        break;
    case Grade::Good:
        // Example: with steps {60, 600} at step 0, Good moves to step 1, due in 600 s. Good again
        // graduates.
        if (card.step + 1 >= int(steps.size()))
            return graduate();
        ++card.step;
        wait = steps[card.step];
        break;
    case Grade::Easy:
        return graduate();
    }
    card.due = card.lastReview + wait;
    return card;
}

Card Scheduler::review(const Card &before, Grade grade, qint64 now) const
{
    const auto &w = m_options.parameters;
    const int g = int(grade);
    Card card = before;

    // New or never-timed cards take the grade's initial stability and difficulty and enter
    // Learning at step 0. The switch below then applies the learning steps in the same call.
    if (card.state == State::New || card.lastReview < 0) {
        const auto s = model::initial<double>(w, g);
        card.stability = s.stability;
        card.difficulty = s.difficulty;
        card.state = State::Learning;
        card.step = 0;
    } else {
        const qint64 days = elapsedDays(card.lastReview, now);
        // A now on an earlier calendar day than lastReview is passed as 0 days.
        const auto s =
            model::next<double>(w, {card.stability, card.difficulty}, int(std::max<qint64>(days, 0)), g);
        card.stability = s.stability;
        card.difficulty = s.difficulty;
    }
    card.lastReview = now;
    ++card.reps;

    switch (card.state) {
    case State::New:
    case State::Learning:
        card = stepOrGraduate(card, grade, m_options.learningSteps);
        break;
    case State::Review:
        // Again in Review counts a lapse. With relearning steps the card re-enters them. Without
        // any, it stays in Review with an interval from its new stability.
        if (grade == Grade::Again) {
            ++card.lapses;
            if (!m_options.relearningSteps.empty()) {
                card.state = State::Relearning;
                card.step = 0;
                card.due = now + m_options.relearningSteps[0];
                break;
            }
        }
        card.due = now + qint64(nextIntervalDays(card.stability)) * kSecondsPerDay;
        break;
    case State::Relearning:
        card = stepOrGraduate(card, grade, m_options.relearningSteps);
        break;
    }

    if (card.state == State::Review)
        card.due = now + fuzzed(card.due - now);
    return card;
}

} // namespace Fsrs
