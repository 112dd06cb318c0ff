zv_gtest(test_recording
    ${CMAKE_CURRENT_SOURCE_DIR}/recording_fakeinput.h
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recorder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recordingblock.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recordingformat.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_spectrum.cpp)

# Records from the PulseAudio test server's loop-back microphone; skipped without it.
# Whatever else plays into the null sink meanwhile would be recorded too, so the test holds
# the lock "pulse_nullsink"; a test that plays into the sink takes it as well.
zv_gtest(test_recording_device LOCK pulse_nullsink ${CMAKE_CURRENT_SOURCE_DIR}/test_recorder_device.cpp)

if(ZV_BUILD_UI)
    zv_qtest(test_spectrumview ${CMAKE_CURRENT_SOURCE_DIR}/test_spectrumview.cpp)
endif()
