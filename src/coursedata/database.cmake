# Database layer, catalogue of database files and table schema.
target_sources(zv_core PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/catalogue.cpp ${CMAKE_CURRENT_SOURCE_DIR}/catalogue.h
    ${CMAKE_CURRENT_SOURCE_DIR}/database.cpp ${CMAKE_CURRENT_SOURCE_DIR}/database.h
    ${CMAKE_CURRENT_SOURCE_DIR}/enginesql.cpp ${CMAKE_CURRENT_SOURCE_DIR}/enginesql.h
    ${CMAKE_CURRENT_SOURCE_DIR}/librarybackups.cpp ${CMAKE_CURRENT_SOURCE_DIR}/librarybackups.h
    ${CMAKE_CURRENT_SOURCE_DIR}/schema.cpp ${CMAKE_CURRENT_SOURCE_DIR}/schema.h)
