zv_gtest(test_recording
    ${CMAKE_CURRENT_SOURCE_DIR}/recording_fakeinput.h
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recorder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recordingblock.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_recordingformat.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_spectrum.cpp)

# Records from the PulseAudio test server's loop-back microphone; skipped without it.
# Whatever else plays into the null sink meanwhile would be recorded too, so the test holds
# the lock "pulse_nullsink"; a test that plays into the sink should take it as well. Built
# like zv_gtest, which has no place for the lock.
add_executable(test_recording_device ${CMAKE_CURRENT_SOURCE_DIR}/test_recorder_device.cpp)
target_link_libraries(test_recording_device PRIVATE zv_core zv_testsupport zv_gtestmain GTest::gtest)
set_target_properties(test_recording_device PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
gtest_discover_tests(test_recording_device DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RESOURCE_LOCK pulse_nullsink)

if(ZV_BUILD_UI)
    zv_qtest(test_spectrumview ${CMAKE_CURRENT_SOURCE_DIR}/test_spectrumview.cpp)
endif()
