zv_bench(bench_database ${CMAKE_CURRENT_LIST_DIR}/bench_database.cpp)
