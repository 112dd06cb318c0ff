# Recording service and live spectrum.
target_sources(zv_core PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/audioinput.h
    ${CMAKE_CURRENT_SOURCE_DIR}/audioinputqt.cpp ${CMAKE_CURRENT_SOURCE_DIR}/audioinputqt.h
    ${CMAKE_CURRENT_SOURCE_DIR}/recorder.cpp ${CMAKE_CURRENT_SOURCE_DIR}/recorder.h
    ${CMAKE_CURRENT_SOURCE_DIR}/recordingblock.cpp ${CMAKE_CURRENT_SOURCE_DIR}/recordingblock.h
    ${CMAKE_CURRENT_SOURCE_DIR}/recordingcapture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/recordingcapture.h
    ${CMAKE_CURRENT_SOURCE_DIR}/recordingformat.cpp ${CMAKE_CURRENT_SOURCE_DIR}/recordingformat.h
    ${CMAKE_CURRENT_SOURCE_DIR}/spectrum.cpp ${CMAKE_CURRENT_SOURCE_DIR}/spectrum.h
    ${CMAKE_CURRENT_SOURCE_DIR}/spectrumanalyzer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/spectrumanalyzer.h
    ${CMAKE_CURRENT_SOURCE_DIR}/spectrumfeed.cpp ${CMAKE_CURRENT_SOURCE_DIR}/spectrumfeed.h)

if(ZV_BUILD_UI)
    target_sources(zv_ui PRIVATE
        ${CMAKE_CURRENT_SOURCE_DIR}/spectrumview.cpp ${CMAKE_CURRENT_SOURCE_DIR}/spectrumview.h)
endif()
