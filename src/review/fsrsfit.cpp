/*
 * Fits the memory-model parameters to review histories by minimising log loss. Each history
 * becomes Steps (calendar-day gaps and grades). walkItem replays the model over them, scoring each
 * review that comes at least a day after the previous one. fit runs Adam with a cosine learning
 * rate over shuffled batches of whole items, taking gradients from Dual numbers, and keeps the
 * result only if a held-out share of items scores better. simulateHistory makes synthetic
 * histories graded by one parameter set and scheduled by another.
 */
#include "review/fsrsfit.h"

#include "review/dual.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace Fsrs {

namespace {

// This keeps predicted recall inside [1e-4, 1 − 1e-4], so log never sees 0. A recalled review
// predicted at 0 % then costs about 9.2, not infinity.
constexpr double kProbabilityFloor = 1e-4;
using model::value;

// An item's reviews as (calendar days since the previous review, grade): worked out once,
// since the fit walks every item many times.
struct Step
{
    int days;
    int grade;
};
using Steps = std::vector<Step>;

Steps stepsOf(const ItemHistory &item)
{
    Steps steps;
    steps.reserve(item.size());
    for (size_t i = 0; i < item.size(); ++i) {
        // The first review has no previous one and gets 0 days. Gaps are floored at 0, so
        // out-of-order times count as the same day.
        const qint64 days = i ? std::max<qint64>(0, elapsedDays(item[i - 1].time, item[i].time)) : 0;
        // Grades outside 1…4 are pulled to the nearest end.
        steps.push_back({int(days), std::clamp(item[i].grade, 1, 4)});
    }
    return steps;
}

std::vector<Steps> stepsOf(const std::vector<ItemHistory> &items)
{
    std::vector<Steps> out;
    out.reserve(items.size());
    for (const ItemHistory &item : items) {
        // Empty histories are dropped, so every Steps returned has a first element, which
        // predictions relies on.
        if (!item.empty())
            out.push_back(stepsOf(item));
    }
    return out;
}

// T is double for a plain loss or Dual for loss with gradients; the replay is the same. Reviews on
// the same day only advance the state. Any grade above 1 counts as recalled.
template <class T, class W> void walkItem(const W &w, const Steps &item, T &loss, int &count)
{
    if (item.empty())
        return;
    auto state = model::initial<T>(w, item[0].grade);
    for (size_t i = 1; i < item.size(); ++i) {
        const int days = item[i].days;
        const int grade = item[i].grade;
        if (days >= 1) {
            T r = model::retrievability(w, double(days), state.stability);
            // A clamped r is replaced by a constant, so that review contributes no gradient.
            if (value(r) < kProbabilityFloor)
                r = T(kProbabilityFloor);
            else if (value(r) > 1.0 - kProbabilityFloor)
                r = T(1.0 - kProbabilityFloor);
            using std::log;
            // Example: r = 0.8 costs about 0.22 if recalled and about 1.61 if forgotten.
            loss = loss - (grade > 1 ? log(r) : log(1.0 - r));
            ++count;
        }
        // The state advances after scoring, so each prediction uses the stability from before that
        // review.
        state = model::next(w, state, days, grade);
    }
}

double meanLoss(const Parameters &w, const std::vector<Steps> &items, int *count)
{
    double loss = 0;
    int n = 0;
    for (const Steps &item : items)
        walkItem<double>(w, item, loss, n);
    if (count)
        *count = n;
    // The mean is over scored reviews only, and is 0 when none were scored.
    return n ? loss / n : 0.0;
}

using Grad = Dual<kParameterCount>;

} // namespace

std::vector<double> predictions(const Parameters &w, const std::vector<ItemHistory> &items)
{
    std::vector<double> out;
    for (const Steps &item : stepsOf(items)) {
        auto state = model::initial<double>(w, item[0].grade);
        for (size_t i = 1; i < item.size(); ++i) {
            // This uses the same day filter and order as walkItem but without the probability
            // clamp, so the output lines up one to one with the reviews that walkItem scores.
            if (item[i].days >= 1)
                out.push_back(model::retrievability(w, double(item[i].days), state.stability));
            state = model::next(w, state, item[i].days, item[i].grade);
        }
    }
    return out;
}

int predictionCount(const std::vector<ItemHistory> &items)
{
    int n = 0;
    for (const ItemHistory &item : items) {
        for (size_t i = 1; i < item.size(); ++i)
            n += elapsedDays(item[i - 1].time, item[i].time) >= 1;
    }
    return n;
}

double logLoss(const Parameters &w, const std::vector<ItemHistory> &items, int *count)
{
    return meanLoss(w, stepsOf(items), count);
}

FitResult fit(const std::vector<ItemHistory> &items, const Parameters &start, const FitOptions &options)
{
    std::vector<Steps> training, heldOut;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty())
            continue;
        (options.heldOutEvery > 0 && int(i % options.heldOutEvery) == options.heldOutEvery - 1 ? heldOut
                                                                                               : training)
            .push_back(stepsOf(items[i]));
    }

    FitResult result;
    result.parameters = start;
    result.fitted = start;
    result.trainingLossBefore = meanLoss(start, training, &result.trainingReviews);
    result.heldOutLossBefore = meanLoss(start, heldOut, &result.heldOutReviews);
    result.trainingLossAfter = result.trainingLossBefore;
    result.heldOutLossAfter = result.heldOutLossBefore;
    // With too few training reviews or no held-out review, the start parameters are returned
    // unchanged.
    if (result.trainingReviews < options.minimumReviews || result.heldOutReviews == 0)
        return result;

    // Batches of whole items, about batchReviews predictions each, in a fixed shuffled order
    // so that a fit is repeatable.
    std::vector<int> order(training.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 shuffle(20260101u);
    std::vector<std::vector<int>> batches;

    // The working copy starts clamped, while result.parameters keeps start as given.
    Parameters w = clamped(start);
    std::array<double, kParameterCount> m{}, v{};
    const double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-8;
    int step = 0;
    int totalSteps = 0;
    {
        // The number of steps, for the cosine schedule of the learning rate.
        const int perEpoch =
            std::max(1, (result.trainingReviews + options.batchReviews - 1) / options.batchReviews);
        totalSteps = perEpoch * options.epochs;
    }

    for (int epoch = 0; epoch < options.epochs; ++epoch) {
        std::shuffle(order.begin(), order.end(), shuffle);
        size_t next = 0;
        while (next < order.size()) {
            // Fresh Dual parameters are made each batch, with w[i] seeded at partial i, so
            // loss.d[i] ends as the batch's derivative by w[i].
            std::array<Grad, kParameterCount> wd;
            for (int i = 0; i < kParameterCount; ++i)
                wd[i] = Grad::variable(w[i], i);
            Grad loss(0.0);
            int n = 0;
            // Whole items are added while fewer than batchReviews reviews have been scored, so the
            // last item can push n past it.
            while (next < order.size() && n < options.batchReviews)
                walkItem<Grad>(wd, training[order[next++]], loss, n);
            // Items that scored nothing are consumed without a step.
            if (n == 0)
                continue;

            ++step;
            const double rate =
                options.learningRate * 0.5 *
                (1.0 + std::cos(M_PI * double(std::min(step, totalSteps)) / double(totalSteps)));
            for (int i = 0; i < kParameterCount; ++i) {
                const double g = loss.d[i] / n;
                // A non-finite partial leaves that parameter and its moments untouched for this
                // step.
                if (!std::isfinite(g))
                    continue;
                m[i] = beta1 * m[i] + (1 - beta1) * g;
                v[i] = beta2 * v[i] + (1 - beta2) * g * g;
                // Adam's bias correction scales the early moment estimates up, since they start at
                // zero.
                const double mHat = m[i] / (1 - std::pow(beta1, step));
                const double vHat = v[i] / (1 - std::pow(beta2, step));
                w[i] -= rate * mHat / (std::sqrt(vHat) + epsilon);
            }
            // Each step projects the parameters back into their bounds.
            w = clamped(w);
        }
    }

    result.fitted = w;
    result.trainingLossAfter = meanLoss(w, training, nullptr);
    result.heldOutLossAfter = meanLoss(w, heldOut, nullptr);
    // Only a lower held-out loss adopts w; otherwise parameters keep start.
    result.improved = result.heldOutLossAfter < result.heldOutLossBefore;
    if (result.improved)
        result.parameters = w;
    return result;
}

std::vector<ItemHistory> simulateHistory(const Parameters &truth, const Parameters &scheduling,
                                         int targetReviews, quint32 seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    Scheduler::Options options;
    options.parameters = scheduling;
    // The scheduler only supplies intervals, from scheduling. Recall is drawn from truth.
    const Scheduler scheduler(options);

    const qint64 origin = 1'700'000'000;
    std::vector<ItemHistory> items;
    int total = 0;
    const auto firstGrade = [&] {
        const double u = uniform(random);
        // First grades are Again 25 %, Hard 10 %, Good 55 % and Easy 10 %.
        return u < 0.25 ? 1 : u < 0.35 ? 2 : u < 0.9 ? 3 : 4;
    };
    const auto successGrade = [&] {
        const double u = uniform(random);
        // After a recall the grades are Hard 15 %, Good 77 % and Easy 8 %.
        return u < 0.15 ? 2 : u < 0.92 ? 3 : 4;
    };

    while (total < targetReviews) {
        ItemHistory item;
        // The item starts up to 60 whole days after origin, plus up to 36000 s.
        qint64 t = origin + qint64(uniform(random) * 60) * kSecondsPerDay + qint64(uniform(random) * 36000);
        int grade = firstGrade();
        item.push_back({t, grade});
        MemoryState<double> real = model::initial<double>(truth, grade);
        MemoryState<double> planned = model::initial<double>(scheduling, grade);
        // Each item has 4 to 13 reviews, cut short so that total never passes targetReviews.
        const int length = 4 + int(uniform(random) * 10);
        while (int(item.size()) < length && total + int(item.size()) < targetReviews) {
            qint64 wait;
            if (grade == 1) {
                wait = 600; // relearnt the same day
            } else {
                // Lateness is a factor in 1…1.6, skewed towards 1 because it multiplies two
                // uniforms.
                const double late = 1.0 + 0.6 * uniform(random) * uniform(random);
                // The interval comes from the planned state, while recall below uses the real
                // state.
                wait = qint64(std::llround(scheduler.nextIntervalDays(planned.stability) * late)) *
                       kSecondsPerDay;
            }
            const qint64 days = elapsedDays(t, t + wait);
            t += wait;
            if (days >= 1) {
                const double r = model::retrievability(truth, double(days), real.stability);
                grade = uniform(random) < r ? successGrade() : 1;
            } else {
                // Same-day reviews skip the model and are Good 85 % of the time.
                grade = uniform(random) < 0.85 ? 3 : 1;
            }
            item.push_back({t, grade});
            // Both states receive the same grades, so they diverge only through their parameters.
            real = model::next(truth, real, int(days), grade);
            planned = model::next(scheduling, planned, int(days), grade);
        }
        total += int(item.size());
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace Fsrs
