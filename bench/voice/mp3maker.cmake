# The MP3 maker on a whole lesson beside the lame command-line tool. Uses the test
# program folder of the tests, so it is built only with them.
if(TARGET zv_testsupport)
    zv_bench(bench_mp3maker ${CMAKE_CURRENT_LIST_DIR}/bench_mp3maker.cpp)
    target_include_directories(bench_mp3maker PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
                                                      ${PROJECT_SOURCE_DIR}/tests/voice)
    target_link_libraries(bench_mp3maker PRIVATE zv_testsupport)
endif()
