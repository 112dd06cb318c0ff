# The MP3 maker and reading and translation: logic in the core, frames in the ui layer.
target_sources(zv_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/lrcfile.cpp ${CMAKE_CURRENT_LIST_DIR}/lrcfile.h
    ${CMAKE_CURRENT_LIST_DIR}/mp3maker.cpp ${CMAKE_CURRENT_LIST_DIR}/mp3maker.h
    ${CMAKE_CURRENT_LIST_DIR}/mp3makerparams.cpp ${CMAKE_CURRENT_LIST_DIR}/mp3makerparams.h
    ${CMAKE_CURRENT_LIST_DIR}/outdirpath.cpp ${CMAKE_CURRENT_LIST_DIR}/outdirpath.h)

if(ZV_BUILD_UI)
    target_sources(zv_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/outdirform.cpp ${CMAKE_CURRENT_LIST_DIR}/outdirform.h
        ${CMAKE_CURRENT_LIST_DIR}/voiceoutframe.cpp ${CMAKE_CURRENT_LIST_DIR}/voiceoutframe.h)
endif()

target_sources(zv_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/readtran.cpp ${CMAKE_CURRENT_LIST_DIR}/readtran.h
    ${CMAKE_CURRENT_LIST_DIR}/speechsynth.cpp ${CMAKE_CURRENT_LIST_DIR}/speechsynth.h
    ${CMAKE_CURRENT_LIST_DIR}/translator.cpp ${CMAKE_CURRENT_LIST_DIR}/translator.h
    ${CMAKE_CURRENT_LIST_DIR}/translatorhttp.cpp ${CMAKE_CURRENT_LIST_DIR}/translatorhttp.h)

if(ZV_BUILD_UI)
    target_sources(zv_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/readtranframe.cpp ${CMAKE_CURRENT_LIST_DIR}/readtranframe.h)
endif()
