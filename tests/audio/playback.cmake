# Playback, decoding, mixing, tempo, waveform pictures and audio file conversion.
set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
add_library(zv_playbacktestsounds STATIC ${_dir}/playbacktestsounds.cpp ${_dir}/playbacktestsounds.h)
target_link_libraries(zv_playbacktestsounds PUBLIC zv_core GTest::gtest)
# Finds dropouts in a recording of the sink's monitor; also used by the session check in bench/.
add_library(zv_capturegaps STATIC ${_dir}/capturegaps.cpp ${_dir}/capturegaps.h)
target_link_libraries(zv_capturegaps PUBLIC zv_core)

zv_gtest(test_playback
    ${_dir}/test_capturegaps.cpp
    ${_dir}/test_converter.cpp
    ${_dir}/test_decoder.cpp
    ${_dir}/test_devicefeed.cpp
    ${_dir}/test_mixer.cpp
    ${_dir}/test_playback.cpp
    ${_dir}/test_ratedoubler.cpp
    ${_dir}/test_soundfield.cpp
    ${_dir}/test_wave.cpp)
target_link_libraries(test_playback PRIVATE zv_playbacktestsounds zv_capturegaps PkgConfig::SAMPLERATE)

zv_gtest(test_audiofile ${_dir}/test_audiofile.cpp)
target_link_libraries(test_audiofile PRIVATE zv_playbacktestsounds)

# Plays through the real device; skipped unless ZV_TEST_PULSE=1 (test.sh's PulseAudio).
zv_gtest(test_playbackdevice LOCK pulse_nullsink ${_dir}/test_playbackdevice.cpp)
target_link_libraries(test_playbackdevice PRIVATE zv_playbacktestsounds)
unset(_dir)
