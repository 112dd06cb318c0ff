zv_bench(bench_recording ${CMAKE_CURRENT_SOURCE_DIR}/audio/bench_recording.cpp)
