zv_gtest(test_cipher
    ${CMAKE_CURRENT_SOURCE_DIR}/test_cipher.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_fieldcodec.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_textformat.cpp)
# OpenSSL serves only as a second DES implementation to compare against.
pkg_check_modules(ZV_LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(test_cipher PRIVATE PkgConfig::ZV_LIBCRYPTO)
