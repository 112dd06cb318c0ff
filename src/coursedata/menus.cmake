target_sources(zv_core PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/lessonmenu.cpp ${CMAKE_CURRENT_SOURCE_DIR}/lessonmenu.h
    ${CMAKE_CURRENT_SOURCE_DIR}/userwords.cpp ${CMAKE_CURRENT_SOURCE_DIR}/userwords.h)
