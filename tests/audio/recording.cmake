zv_gtest(test_recording
    ${CMAKE_CURRENT_SOURCE_DIR}/recording_fakeinput.h
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recorder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recordingblock.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recordingformat.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_spectrum.cpp)
# Records from the PulseAudio test server's loop-back microphone; skipped without it.
zv_gtest(test_recording_device ${CMAKE_CURRENT_SOURCE_DIR}/test_recorder_device.cpp)
if(ZV_BUILD_UI)
    zv_qtest(test_spectrumview ${CMAKE_CURRENT_SOURCE_DIR}/test_spectrumview.cpp)
endif()
