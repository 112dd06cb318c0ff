# The MP3 maker and reading and translation. Real MP3 and WAV files are made and decoded,
# with the tone helpers of the audio tests.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
zv_gtest(test_mp3maker
    ${_dir}/mp3makerfixture.cpp ${_dir}/mp3makerfixture.h
    ${_dir}/test_mp3maker.cpp)
target_include_directories(test_mp3maker PRIVATE ${PROJECT_SOURCE_DIR}/tests/audio)
target_link_libraries(test_mp3maker PRIVATE zv_playbacktestsounds)

zv_gtest(test_readtran
    ${_dir}/test_httpresponse.cpp
    ${_dir}/test_readtran.cpp
    ${_dir}/test_translator.cpp
    ${_dir}/translatorfakeserver.h)
target_link_libraries(test_readtran PRIVATE Qt6::Test)
unset(_dir)
