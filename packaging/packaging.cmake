# Installation (`cmake --install`) and the Debian package (`cpack`).
#
#   <prefix>/bin/zorvani                  the program
#   <prefix>/share/zorvani/               its program folder, only read: course data, sounds,
#                                         MuteData, Help and the learner's empty databases
#   <prefix>/share/applications, icons, metainfo, man, doc
#
# The installed program folder is assembled apart from build/bin, which a developer's
# portable runs fill with their own settings and library.
set(ZV_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvani)
set(ZV_APP_ID org.zorvani.Zorvani)
set(ZV_PACKAGE_ROOT ${CMAKE_BINARY_DIR}/package-folder)
set(ZV_PACKAGE_EXTRA ${CMAKE_BINARY_DIR}/package-extra)

file(GLOB_RECURSE ZV_PACKAGE_COURSE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/course/*)
find_program(ZV_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ZV_GZIP gzip REQUIRED)

set(ZV_PACKAGE_STAMP ${CMAKE_BINARY_DIR}/package_folder.stamp)
add_custom_command(
    OUTPUT ${ZV_PACKAGE_STAMP} ${ZV_PACKAGE_EXTRA}/${ZV_APP_ID}.png ${ZV_PACKAGE_EXTRA}/zorvani.1.gz
           ${ZV_PACKAGE_EXTRA}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_PACKAGE_ROOT} ${ZV_PACKAGE_EXTRA}
    COMMAND zvcourse build --course ${PROJECT_SOURCE_DIR}/course --out ${ZV_PACKAGE_ROOT}
            --cache ${CMAKE_BINARY_DIR}/coursecache --jobs 2
    COMMAND ${ZV_RSVG_CONVERT} -w 256 -h 256 ${PROJECT_SOURCE_DIR}/resources/icons/app.svg
            -o ${ZV_PACKAGE_EXTRA}/${ZV_APP_ID}.png
    COMMAND ${ZV_GZIP} -9n -c ${CMAKE_CURRENT_LIST_DIR}/zorvani.1 > ${ZV_PACKAGE_EXTRA}/zorvani.1.gz
    COMMAND ${ZV_GZIP} -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${ZV_PACKAGE_EXTRA}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E touch ${ZV_PACKAGE_STAMP}
    DEPENDS zvcourse ${ZV_PACKAGE_COURSE_SOURCES} ${PROJECT_SOURCE_DIR}/resources/icons/app.svg
            ${CMAKE_CURRENT_LIST_DIR}/zorvani.1 ${CMAKE_CURRENT_LIST_DIR}/changelog
    COMMENT "Assembling the installed program folder"
    VERBATIM)
# Not part of the default build: packaging asks for it (`cmake --build build --target package_folder`).
add_custom_target(package_folder DEPENDS ${ZV_PACKAGE_STAMP})

install(TARGETS Zorvani RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The command in PATH is spelled in lower case, as commands are.
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(RENAME \"\${bin}/Zorvani\" \"\${bin}/zorvani\")
    if(NOT EXISTS \"${ZV_PACKAGE_STAMP}\")
        message(FATAL_ERROR \"Build the target package_folder before installing.\")
    endif()")
install(DIRECTORY ${ZV_PACKAGE_ROOT}/ DESTINATION ${ZV_DATA_DESTINATION}
        PATTERN ".zvcourse*" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${ZV_DATA_DESTINATION}/Help)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${ZV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${ZV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/app.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZV_APP_ID}.svg)
install(FILES ${ZV_PACKAGE_EXTRA}/${ZV_APP_ID}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${ZV_PACKAGE_EXTRA}/zorvani.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${ZV_PACKAGE_EXTRA}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorvani)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvani)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zorvani <packages@zorvani.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Italian course for Chinese-speaking learners")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Word memorising and review with hands-free playback of Italian and"
    "Chinese recordings, spelling and dictation, sentences, pronunciation"
    "with the learner's own recordings, a voice repeater, an MP3 maker,"
    "translation, grammar, word games and the learner's own word and"
    "sentence libraries. Each learner's data is kept in their own folder,"
    "~/.local/share/Zorvani意大利语.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the program links are found by dpkg-shlibdeps; what it loads at run time is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, pulseaudio | pipewire-pulse")
include(CPack)
