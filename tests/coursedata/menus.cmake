zv_gtest(test_lessonmenu ${CMAKE_CURRENT_SOURCE_DIR}/test_lessonmenu.cpp)
