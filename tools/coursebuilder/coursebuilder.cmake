# zvcourse: the course builder and its inspection commands.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Svg)

add_library(zv_coursebuilder STATIC
    ${CMAKE_CURRENT_LIST_DIR}/artwork.cpp ${CMAKE_CURRENT_LIST_DIR}/artwork.h
    ${CMAKE_CURRENT_LIST_DIR}/clipstore.cpp ${CMAKE_CURRENT_LIST_DIR}/clipstore.h
    ${CMAKE_CURRENT_LIST_DIR}/coursebuilder.cpp ${CMAKE_CURRENT_LIST_DIR}/coursebuilder.h
    ${CMAKE_CURRENT_LIST_DIR}/coursesource.cpp ${CMAKE_CURRENT_LIST_DIR}/coursesource.h
    ${CMAKE_CURRENT_LIST_DIR}/effectsounds.cpp ${CMAKE_CURRENT_LIST_DIR}/effectsounds.h
    ${CMAKE_CURRENT_LIST_DIR}/inspector.cpp ${CMAKE_CURRENT_LIST_DIR}/inspector.h
    ${CMAKE_CURRENT_LIST_DIR}/mp3codec.cpp ${CMAKE_CURRENT_LIST_DIR}/mp3codec.h
    ${CMAKE_CURRENT_LIST_DIR}/speech.cpp ${CMAKE_CURRENT_LIST_DIR}/speech.h)
target_include_directories(zv_coursebuilder PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zv_coursebuilder
    PUBLIC zv_core Qt6::Gui Qt6::Svg
    PRIVATE PkgConfig::LAME PkgConfig::MPG123 PkgConfig::SNDFILE)

add_executable(zvcourse ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(zvcourse PRIVATE zv_coursebuilder)
# Symbols bound at start: a synthesizer worker forks a child per clip, which would otherwise
# look up library functions again and throw the result away.
target_link_options(zvcourse PRIVATE -Wl,-z,now)
# A tool, not part of the program folder.
set_target_properties(zvcourse PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools/bin)

if(ZV_BUILD_COURSE)
    file(GLOB_RECURSE ZV_COURSE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/course/*)
    set(ZV_COURSE_STAMP ${CMAKE_BINARY_DIR}/course_data.stamp)
    add_custom_command(
        OUTPUT ${ZV_COURSE_STAMP}
        COMMAND zvcourse build --course ${PROJECT_SOURCE_DIR}/course --out ${ZV_PROGRAM_DIR}
                --cache ${CMAKE_BINARY_DIR}/coursecache --jobs 2
        COMMAND ${CMAKE_COMMAND} -E touch ${ZV_COURSE_STAMP}
        DEPENDS zvcourse ${ZV_COURSE_SOURCES}
        COMMENT "Building the course data into ${ZV_PROGRAM_DIR}"
        USES_TERMINAL
        VERBATIM)
    add_custom_target(course_data ALL DEPENDS ${ZV_COURSE_STAMP})
    if(TARGET Zorvani)
        add_dependencies(Zorvani course_data)
    endif()
endif()
