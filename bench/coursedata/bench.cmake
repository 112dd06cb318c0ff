zv_bench(bench_cipher ${CMAKE_CURRENT_SOURCE_DIR}/coursedata/bench_cipher.cpp)
