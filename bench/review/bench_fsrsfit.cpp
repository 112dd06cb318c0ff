#include "review/fsrsfit.h"
#include <map>

#include <benchmark/benchmark.h>

using namespace Fsrs;

namespace {

const std::vector<ItemHistory> &history(int reviews)
{
    static std::map<int, std::vector<ItemHistory>> cache;
    auto it = cache.find(reviews);
    if (it == cache.end()) {
        Parameters truth = defaultParameters();
        truth[0] = 0.5;
        truth[2] = 4.0;
        truth[20] = 0.3;
        it = cache.emplace(reviews, simulateHistory(truth, defaultParameters(), reviews, 7)).first;
    }
    return it->second;
}

// The whole fit as the program runs it on the learner's log: split, train, judge.
void BM_FitReviews(benchmark::State &state)
{
    const auto &items = history(int(state.range(0)));
    for (auto _ : state) {
        const FitResult result = fit(items);
        benchmark::DoNotOptimize(result.parameters);
    }
    state.counters["reviews"] = double(state.range(0));
}
BENCHMARK(BM_FitReviews)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass of the model over the log without gradients: the cost of the held-out check.
void BM_LogLossReviews(benchmark::State &state)
{
    const auto &items = history(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(logLoss(defaultParameters(), items));
}
BENCHMARK(BM_LogLossReviews)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
