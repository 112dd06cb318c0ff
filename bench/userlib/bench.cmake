zv_bench(bench_userlib ${CMAKE_CURRENT_LIST_DIR}/bench_import.cpp)
target_link_libraries(bench_userlib PRIVATE PkgConfig::LIBZIP)
