zv_gtest(test_database
    ${CMAKE_CURRENT_LIST_DIR}/test_database.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_schema.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_librarybackups.cpp)
