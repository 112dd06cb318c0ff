#include "review/fsrsfit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Fsrs;

namespace {

Parameters knownLearner()
{
    Parameters w = defaultParameters();
    w[0] = 0.5;
    w[1] = 1.8;
    w[2] = 4.0;
    w[3] = 12.0;
    w[4] = 5.5;
    w[8] = 1.6;
    w[9] = 0.25;
    w[10] = 1.0;
    w[11] = 1.8;
    w[20] = 0.3;
    return w;
}

double rmse(const std::vector<double> &a, const std::vector<double> &b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / double(a.size()));
}

// A learner whose memory follows known parameters, scheduled by the defaults: the fit must
// beat the defaults on held-out items, come down to the loss of the true parameters, and
// predict recall close to what the true parameters predict.
TEST(FsrsFit, RecoversAKnownLearnerFromASyntheticHistory)
{
    const Parameters truth = knownLearner();
    const auto items = simulateHistory(truth, defaultParameters(), 30000, 7);
    const FitResult result = fit(items);

    EXPECT_TRUE(result.improved);
    EXPECT_EQ(result.parameters, result.fitted);
    EXPECT_TRUE(withinBounds(result.fitted));
    EXPECT_LT(result.heldOutLossAfter, result.heldOutLossBefore);

    const double trueLoss = logLoss(truth, items);
    const double fittedLoss = logLoss(result.fitted, items);
    const double defaultLoss = logLoss(defaultParameters(), items);
    EXPECT_LT(fittedLoss, trueLoss + 0.002);
    EXPECT_GT(defaultLoss, trueLoss + 0.002);

    const auto trueR = predictions(truth, items);
    const double fittedError = rmse(predictions(result.fitted, items), trueR);
    const double defaultError = rmse(predictions(defaultParameters(), items), trueR);
    EXPECT_LT(fittedError, 0.02);
    EXPECT_LT(fittedError, defaultError / 2);

    // The initial stabilities and the forgetting curve's shape are what the history pins down.
    for (int i : {0, 2, 3, 8, 9}) {
        EXPECT_NEAR(result.fitted[i], truth[i], 0.25 * truth[i]) << "w" << i;
    }
    std::printf("log loss: defaults %.4f, fitted %.4f, true %.4f; recall RMSE: defaults %.4f, fitted %.4f\n",
                defaultLoss, fittedLoss, trueLoss, defaultError, fittedError);
}

TEST(FsrsFit, KeepsTheStartWhenTheHistoryIsShortOrTheFitLoses)
{
    const auto shortHistory = simulateHistory(knownLearner(), defaultParameters(), 300, 3);
    const FitResult tooFew = fit(shortHistory);
    EXPECT_FALSE(tooFew.improved);
    EXPECT_EQ(tooFew.parameters, defaultParameters());

    // A fit that wanders off (a far too large step) is judged on the held-out items like any
    // other: its parameters are used exactly when they predict those items better.
    const auto items = simulateHistory(defaultParameters(), defaultParameters(), 3000, 11);
    FitOptions options;
    options.learningRate = 0.5;
    for (const FitResult &r : {fit(items, defaultParameters(), options), fit(items)}) {
        EXPECT_EQ(r.improved, r.heldOutLossAfter < r.heldOutLossBefore);
        EXPECT_EQ(r.parameters, r.improved ? r.fitted : defaultParameters());
        EXPECT_NE(r.fitted, defaultParameters());
    }
}

TEST(FsrsFit, LossCountsOnlyReviewsADayOrMoreApart)
{
    const qint64 t = 1'700'000'000;
    const std::vector<ItemHistory> items = {
        {{t, 3}, {t + 600, 3}, {t + kSecondsPerDay + 600, 3}, {t + 3 * kSecondsPerDay, 1}},
        {{t, 1}},
    };
    int count = 0;
    const double loss = logLoss(defaultParameters(), items, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(predictionCount(items), 2);
    const auto r = predictions(defaultParameters(), items);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(loss, -(std::log(r[0]) + std::log(1 - r[1])) / 2, 1e-12);
}

} // namespace
