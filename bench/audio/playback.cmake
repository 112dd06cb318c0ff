# Playback latency, tempo cost and MP3 conversion throughput.
zv_bench(bench_playback ${CMAKE_CURRENT_SOURCE_DIR}/audio/bench_playback.cpp)
zv_bench(bench_audiofile ${CMAKE_CURRENT_SOURCE_DIR}/audio/bench_audiofile.cpp)
# A hands-free session on the device and the dropout check of its recording; uses the
# capture check of the audio tests, so it is built only with them.
if(TARGET zv_capturegaps)
    zv_bench(handsfree_session ${CMAKE_CURRENT_LIST_DIR}/handsfree_session.cpp)
    target_include_directories(handsfree_session PRIVATE ${PROJECT_SOURCE_DIR}/tests/audio)
    target_link_libraries(handsfree_session PRIVATE zv_capturegaps)
endif()
