# The course builder on the real course, and a lesson of 1000 words read back and deciphered.
zv_bench(bench_coursebuilder ${CMAKE_CURRENT_LIST_DIR}/bench_coursebuilder.cpp)
target_link_libraries(bench_coursebuilder PRIVATE zv_coursebuilder)
# The warm-cache build shares the cache of the normal build's course data.
add_dependencies(bench_coursebuilder zvcourse)
target_compile_definitions(bench_coursebuilder PRIVATE
    ZVCOURSE_PROGRAM="$<TARGET_FILE:zvcourse>"
    ZV_COURSE_SOURCES="${PROJECT_SOURCE_DIR}/course"
    ZV_COURSE_CACHE="${CMAKE_BINARY_DIR}/coursecache")
