#pragma once

#include "review/fsrsmodel.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

// FSRS-6 scheduling: the 21 default parameters, their bounds, and a scheduler that turns a
// grade into the item's next memory state and due time.
//
// Times are seconds since the epoch (UTC). "Days since the last review" are the learner's
// calendar days (local midnight to midnight): a word due on Thursday and answered at 8:00 has
// waited as long as one answered at 20:00. A review on the same calendar day as the last one
// moves stability by the short-term formula.
namespace Fsrs {

using Parameters = std::array<double, kParameterCount>;

const Parameters &defaultParameters();
const Parameters &lowerBounds();
const Parameters &upperBounds();
Parameters clamped(const Parameters &w);
bool withinBounds(const Parameters &w);

enum class Grade
{
    Again = 1,
    Hard = 2,
    Good = 3,
    Easy = 4
};

enum class State
{
    New = 0, // never graded
    Learning = 1,
    Review = 2,
    Relearning = 3
};

struct Card
{
    State state = State::New;
    int step = 0; // learning or relearning step while in those states
    double stability = 0;
    double difficulty = 0;
    qint64 lastReview = -1; // never reviewed
    qint64 due = 0;
    int reps = 0;
    int lapses = 0;
};

constexpr qint64 kSecondsPerDay = 86400;

// The learner's local calendar day of a moment, as a day number.
qint64 localDay(qint64 secs);
// Calendar days from `from` to `to` (negative when `to` is on an earlier day).
qint64 elapsedDays(qint64 from, qint64 to);

class Scheduler
{
public:
    struct Options
    {
        Parameters parameters = defaultParameters();
        double desiredRetention = 0.90;
        std::vector<int> learningSteps{60, 600}; // seconds
        std::vector<int> relearningSteps{600};
        int maximumInterval = 36500; // days
    };

    static constexpr double kMinRetention = 0.70;
    static constexpr double kMaxRetention = 0.97;

    Scheduler() = default;
    explicit Scheduler(Options options);

    const Options &options() const { return m_options; }
    // Kept inside 0.70…0.97.
    void setDesiredRetention(double retention);
    // Parameters outside the bounds are pulled in.
    void setParameters(const Parameters &w);

    // Interval fuzz draws from this source (uniform in [0, 1)); without one there is none,
    // so tests and reference checks see the model's own intervals.
    void setFuzzSource(std::function<double()> uniform) { m_fuzz = std::move(uniform); }

    // The probability of recall at `now`; 0 for an item never reviewed.
    double retrievability(const Card &card, qint64 now) const;
    // Whole days until recall is expected to fall to the desired retention, 1…maximum.
    int nextIntervalDays(double stability) const;

    Card review(const Card &card, Grade grade, qint64 now) const;

private:
    qint64 fuzzed(qint64 intervalSeconds) const;
    Card stepOrGraduate(Card card, Grade grade, const std::vector<int> &steps) const;

    Options m_options;
    std::function<double()> m_fuzz;
};

} // namespace Fsrs
