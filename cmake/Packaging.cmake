# SPDX-License-Identifier: GPL-3.0-or-later
# Installing, and the Debian package built from the same rules. Help Manual reads
# Manual.txt from the current folder, so the desktop entry starts the program in the
# folder where the manual is installed.
include(GNUInstallDirs)

set(NOBREX_MANUAL_DIR ${CMAKE_INSTALL_DATADIR}/nobrex)
# Named after the package, as Debian has it, whatever the project's name.
set(NOBREX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/nobrex)
set(NOBREX_DEB_VERSION ${PROJECT_VERSION}-1)

# The About box names where the README lies once installed.
cmake_path(ABSOLUTE_PATH NOBREX_DOC_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE doc_dir)
target_compile_definitions(forms PRIVATE NOBREX_DOC_DIR="${doc_dir}")

# Debian's convention names whoever builds the package; else the source's latest author.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    execute_process(COMMAND git log -1 "--format=%an <%ae>"
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE maintainer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(NOBREX_MAINTAINER "${maintainer}" CACHE STRING "The package's maintainer: Name <address>")

# The man page and the changelog go compressed, without a time stamp, so that the same
# source gives the same package.
set(NOBREX_MAN_PAGES)
foreach(page nobrex.1 nobrex-export.1 nobrex-import.1 nobrex-check.1)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${page}.gz
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/resources/${page} > ${PROJECT_BINARY_DIR}/${page}.gz
        DEPENDS resources/${page})
    list(APPEND NOBREX_MAN_PAGES ${PROJECT_BINARY_DIR}/${page}.gz)
endforeach()
set(NOBREX_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
configure_file(resources/changelog.in changelog.Debian @ONLY)
add_custom_command(OUTPUT ${NOBREX_CHANGELOG}
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/changelog.Debian > ${NOBREX_CHANGELOG}
    DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian)
add_custom_target(package_files ALL DEPENDS ${NOBREX_MAN_PAGES} ${NOBREX_CHANGELOG})

install(TARGETS nobrex nobrex-export nobrex-import nobrex-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/Manual.txt DESTINATION ${NOBREX_MANUAL_DIR})
install(FILES ${NOBREX_QM_FILES} DESTINATION ${NOBREX_TRANSLATIONS_DIR})
install(DIRECTORY ${NOBREX_ICON_THEME} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES resources/nobrex.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${NOBREX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md resources/copyright ${NOBREX_CHANGELOG} DESTINATION ${NOBREX_DOC_DIR})
install(FILES resources/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME nobrex)

# The entry holds absolute folders, known only once the prefix is: `cmake --install
# --prefix` may choose another one than the build did, and the package installs under /usr.
install(CODE "
    set(NOBREX_DESKTOP_IN [[${PROJECT_SOURCE_DIR}/resources/nobrex.desktop.in]])
    set(NOBREX_DESKTOP [[${PROJECT_BINARY_DIR}/desktop/nobrex.desktop]])
    set(NOBREX_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
    set(NOBREX_MANUAL_DIR [[${NOBREX_MANUAL_DIR}]])
    set(NOBREX_APPLICATIONS_DIR [[${CMAKE_INSTALL_DATADIR}/applications]])
")
install(CODE [[
    foreach(dir NOBREX_BINDIR NOBREX_MANUAL_DIR NOBREX_APPLICATIONS_DIR)
        cmake_path(ABSOLUTE_PATH ${dir} BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
    endforeach()
    configure_file("${NOBREX_DESKTOP_IN}" "${NOBREX_DESKTOP}" @ONLY)
    file(INSTALL "${NOBREX_DESKTOP}" DESTINATION "${NOBREX_APPLICATIONS_DIR}")
]])

set(CPACK_PACKAGE_NAME nobrex)
set(CPACK_PACKAGE_VENDOR "The Nobrex developers")
set(CPACK_PACKAGE_CONTACT "${NOBREX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for FAQ documents")
# The synopsis comes first, then this, in lines short enough for the package tools.
set(CPACK_PACKAGE_DESCRIPTION "Nobrex edits FAQ documents: plain text files holding a title and questions
with their answers. It lists the questions above the text and edits one
question and answer at a time. nobrex-export, a command-line program without
Qt, publishes a FAQ as an accessible web page or as CommonMark, with anchors
that keep working when questions are reworded or moved; nobrex-import brings
a FAQ kept as Markdown, HTML, plain text or CSV into the format.
.
The manual is installed in /usr/${NOBREX_MANUAL_DIR} and the README in
/usr/${NOBREX_DOC_DIR}.")
# The package tools take only a web address; with none, the field stays out.
set(NOBREX_HOMEPAGE "" CACHE STRING "The package's home page: an http(s) address, if there is one")
set(CPACK_PACKAGE_HOMEPAGE_URL "${NOBREX_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
# The install rules above then see the package's own prefix, which the desktop entry names.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
# The program names its folders as built, so a package for /usr needs a build for /usr.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL CPACK_INSTALL_PREFIX)
    file(CONFIGURE OUTPUT wrong-prefix.cmake @ONLY CONTENT [[
message(FATAL_ERROR "This build is for @CMAKE_INSTALL_PREFIX@, the package for /usr:"
    " build the package with scripts/package")
]])
    set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/wrong-prefix.cmake)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The Qt libraries, the C++ runtime and the rest come from what the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own translations: the buttons of the dialogs and message boxes in the user's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# Spelling is off, and says why, without a dictionary.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary")
include(CPack)
