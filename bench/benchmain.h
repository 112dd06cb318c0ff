#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line asks for. A flag the library does not know is an
// error, not a silent run of everything with the defaults.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
