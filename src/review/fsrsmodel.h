#pragma once

#include <algorithm>
#include <array>
#include <cmath>

// The memory model of FSRS-6, written once over a scalar type so that the scheduler runs it
// on double and the parameter fit runs it on a dual number that carries the gradient. Only
// the published formulas live here; what to do with a grade (learning steps, intervals) is
// the scheduler's business.
//
// Names follow the model: S stability in days (the interval at which recall falls to 90 %),
// D difficulty 1…10, R retrievability, w the 21 parameters, G the grade 1…4.
namespace Fsrs {

constexpr int kParameterCount = 21;
constexpr double kStabilityMin = 0.001;
constexpr double kDifficultyMin = 1.0;
constexpr double kDifficultyMax = 10.0;

template <class T> struct MemoryState
{
    T stability{};
    T difficulty{};
};

namespace model {

using std::exp;
using std::log;
using std::pow;

inline double value(double x)
{
    return x;
}

template <class T> T clampStability(const T &s)
{
    return value(s) < kStabilityMin ? T(kStabilityMin) : s;
}

template <class T> T clampDifficulty(const T &d)
{
    if (value(d) < kDifficultyMin)
        return T(kDifficultyMin);
    if (value(d) > kDifficultyMax)
        return T(kDifficultyMax);
    return d;
}

// R(t, S) = (1 + factor·t/S)^(−w20), factor = 0.9^(−1/w20) − 1, so that R(S, S) = 0.9.
template <class T, class W> T retrievability(const W &w, double elapsedDays, const T &stability)
{
    const T decay = -w[20];
    const T factor = pow(T(0.9), T(1.0) / decay) - 1.0;
    return pow(1.0 + factor * elapsedDays / stability, decay);
}

template <class T, class W> T initialDifficultyUnclamped(const W &w, int grade)
{
    return w[4] - exp(w[5] * double(grade - 1)) + 1.0;
}

template <class T, class W> MemoryState<T> initial(const W &w, int grade)
{
    return {clampStability(T(w[grade - 1])), clampDifficulty(initialDifficultyUnclamped<T>(w, grade))};
}

// Linear damping towards 10, then mean reversion towards the initial difficulty of "easy".
template <class T, class W> T nextDifficulty(const W &w, const T &d, int grade)
{
    const T delta = -(w[6] * double(grade - 3));
    const T damped = d + (10.0 - d) * delta / 9.0;
    const T reverted = w[7] * initialDifficultyUnclamped<T>(w, 4) + (1.0 - w[7]) * damped;
    return clampDifficulty(reverted);
}

template <class T, class W> T recallStability(const W &w, const T &d, const T &s, const T &r, int grade)
{
    T factor = exp(w[8]) * (11.0 - d) * pow(s, -w[9]) * (exp((1.0 - r) * w[10]) - 1.0);
    if (grade == 2)
        factor = factor * w[15];
    else if (grade == 4)
        factor = factor * w[16];
    return s * (1.0 + factor);
}

template <class T, class W> T forgetStability(const W &w, const T &d, const T &s, const T &r)
{
    const T longTerm = w[11] * pow(d, -w[12]) * (pow(s + 1.0, w[13]) - 1.0) * exp((1.0 - r) * w[14]);
    const T shortTerm = s / exp(w[17] * w[18]);
    return value(longTerm) < value(shortTerm) ? longTerm : shortTerm;
}

// A review on the same day as the last one: S' = S · e^(w17·(G − 3 + w18)) · S^(−w19), never
// below S for "good" and "easy".
template <class T, class W> T shortTermStability(const W &w, const T &s, int grade)
{
    T increase = exp(w[17] * (double(grade - 3) + w[18])) * pow(s, -w[19]);
    if (grade >= 3 && value(increase) < 1.0)
        increase = T(1.0);
    return clampStability(s * increase);
}

// The state after a graded review `elapsedDays` whole days after the last one.
template <class T, class W>
MemoryState<T> next(const W &w, const MemoryState<T> &state, int elapsedDays, int grade)
{
    T s;
    if (elapsedDays < 1) {
        s = shortTermStability(w, state.stability, grade);
    } else {
        const T r = retrievability(w, double(elapsedDays), state.stability);
        s = clampStability(grade == 1 ? forgetStability(w, state.difficulty, state.stability, r)
                                      : recallStability(w, state.difficulty, state.stability, r, grade));
    }
    return {s, nextDifficulty(w, state.difficulty, grade)};
}

} // namespace model
} // namespace Fsrs
