#pragma once

#include "review/fsrs.h"

#include <QtGlobal>

#include <vector>

// Fitting the 21 parameters to a learner's own history: gradient descent (Adam, exact
// gradients) on the log loss of predicting each review's recall from the item's earlier
// reviews. Reviews less than a day after the previous one move the memory state but are not
// predictions the model is judged on. A part of the items is held out; the fitted parameters
// are only worth using when they predict those items better than the parameters they
// started from.
namespace Fsrs {

struct ReviewEvent
{
    qint64 time = 0; // seconds since the epoch
    int grade = 3;   // 1 again … 4 easy
};

// One item's reviews in time order.
using ItemHistory = std::vector<ReviewEvent>;

struct FitOptions
{
    int epochs = 16;
    int batchReviews = 512;
    double learningRate = 0.04;
    // Every n-th item is held out to judge the result.
    int heldOutEvery = 5;
    // Below this many predictions in the training part the defaults stay.
    int minimumReviews = 400;
};

struct FitResult
{
    Parameters parameters;   // what to use: the fit when it won, else the start
    Parameters fitted;       // the fit itself, whether it won or not
    bool improved = false;   // the fit beat the start on the held-out items
    int trainingReviews = 0; // predictions the fit was trained on
    int heldOutReviews = 0;  // predictions it was judged on
    double trainingLossBefore = 0;
    double trainingLossAfter = 0;
    double heldOutLossBefore = 0;
    double heldOutLossAfter = 0;
};

// Mean log loss of the predictions in `items` (0 when there are none); `count` receives
// their number.
double logLoss(const Parameters &w, const std::vector<ItemHistory> &items, int *count = nullptr);

// The predicted recall of each prediction, in item and review order.
std::vector<double> predictions(const Parameters &w, const std::vector<ItemHistory> &items);

// The number of predictions in `items` (reviews a day or more after the previous one).
int predictionCount(const std::vector<ItemHistory> &items);

FitResult fit(const std::vector<ItemHistory> &items, const Parameters &start = defaultParameters(),
              const FitOptions &options = {});

// A synthetic learner whose memory follows `truth`, scheduled by `scheduling` (as the program
// would schedule with its current parameters) and coming back somewhat late at times. Used to
// check that the fit finds the parameters again. Deterministic for a seed.
std::vector<ItemHistory> simulateHistory(const Parameters &truth, const Parameters &scheduling,
                                         int targetReviews, quint32 seed);

} // namespace Fsrs
