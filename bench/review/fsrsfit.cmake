zv_bench(bench_fsrsfit ${CMAKE_CURRENT_LIST_DIR}/bench_fsrsfit.cpp)
