# Playback latency, tempo cost and MP3 conversion throughput.
zv_bench(bench_playback ${CMAKE_CURRENT_SOURCE_DIR}/audio/bench_playback.cpp)
zv_bench(bench_audiofile ${CMAKE_CURRENT_SOURCE_DIR}/audio/bench_audiofile.cpp)
