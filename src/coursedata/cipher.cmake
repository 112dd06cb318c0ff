target_sources(zv_core PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/cipher.cpp ${CMAKE_CURRENT_SOURCE_DIR}/cipher.h
    ${CMAKE_CURRENT_SOURCE_DIR}/cipherkeys.h
    ${CMAKE_CURRENT_SOURCE_DIR}/fieldcodec.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fieldcodec.h
    ${CMAKE_CURRENT_SOURCE_DIR}/textformat.cpp ${CMAKE_CURRENT_SOURCE_DIR}/textformat.h)
