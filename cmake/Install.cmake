# Installation and the Debian package.
#
# `cmake --install` puts the program and everything it reads beside itself into one program folder,
# <prefix>/lib/tamberlyn, and adds the launcher <prefix>/bin/tamberlyn, the desktop entry, the icon, the
# AppStream metainfo and the manual page.
# `cpack -G DEB` packages the same tree for /usr.

set(TAMBERLYN_INSTALL_PROGRAM_DIR lib/tamberlyn)
set(TAMBERLYN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# ---- The program folder -------------------------------------------------------------------------
install(TARGETS tamberlyn RUNTIME DESTINATION ${TAMBERLYN_INSTALL_PROGRAM_DIR})
install(FILES
  ${TAMBERLYN_PROGRAM_DIR}/Main.swf
  ${TAMBERLYN_PROGRAM_DIR}/Skin.skf
  ${TAMBERLYN_PROGRAM_DIR}/Help.chm
  DESTINATION ${TAMBERLYN_INSTALL_PROGRAM_DIR})
install(DIRECTORY
  ${TAMBERLYN_PROGRAM_DIR}/face
  ${TAMBERLYN_PROGRAM_DIR}/skin
  ${TAMBERLYN_PROGRAM_DIR}/Help
  DESTINATION ${TAMBERLYN_INSTALL_PROGRAM_DIR})
# The demo disc, when the build has made one.
install(DIRECTORY "${TAMBERLYN_PROGRAM_DIR}/Virtual Drives"
  DESTINATION ${TAMBERLYN_INSTALL_PROGRAM_DIR}
  OPTIONAL)

# ---- Launcher: <prefix>/bin/tamberlyn runs the program in its folder -----------------------------
file(RELATIVE_PATH TAMBERLYN_LAUNCHER_TO_PROGRAM /prefix/bin /prefix/${TAMBERLYN_INSTALL_PROGRAM_DIR})
configure_file(${TAMBERLYN_PACKAGING_DIR}/tamberlyn.sh ${CMAKE_BINARY_DIR}/packaging/tamberlyn @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/tamberlyn DESTINATION bin)

# ---- Desktop entry and icons ------------------------------------------------------------------------
find_program(TAMBERLYN_RSVG_CONVERT rsvg-convert REQUIRED)
set(TAMBERLYN_ICON_PNG ${CMAKE_BINARY_DIR}/packaging/tamberlyn.png)
add_custom_command(
  OUTPUT ${TAMBERLYN_ICON_PNG}
  COMMAND ${TAMBERLYN_RSVG_CONVERT} --width 256 --height 256 --output ${TAMBERLYN_ICON_PNG}
          ${TAMBERLYN_PACKAGING_DIR}/tamberlyn.svg
  DEPENDS ${TAMBERLYN_PACKAGING_DIR}/tamberlyn.svg
  COMMENT "Rendering the 256x256 icon"
  VERBATIM)
add_custom_target(tamberlyn_icon ALL DEPENDS ${TAMBERLYN_ICON_PNG})

install(FILES ${TAMBERLYN_PACKAGING_DIR}/org.example.tamberlyn.desktop DESTINATION share/applications)
install(FILES ${TAMBERLYN_PACKAGING_DIR}/org.example.tamberlyn.metainfo.xml DESTINATION share/metainfo)
install(FILES ${TAMBERLYN_PACKAGING_DIR}/tamberlyn.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${TAMBERLYN_ICON_PNG} DESTINATION share/icons/hicolor/256x256/apps)
install(FILES ${TAMBERLYN_PACKAGING_DIR}/copyright DESTINATION share/doc/tamberlyn)

# ---- Manual page: compressed as Debian's policy asks (gzip -9, no name or time stamp) ---------------
find_program(TAMBERLYN_GZIP gzip REQUIRED)
set(TAMBERLYN_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/tamberlyn.1.gz)
add_custom_command(
  OUTPUT ${TAMBERLYN_MAN_PAGE}
  COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${TAMBERLYN_GZIP} ${TAMBERLYN_PACKAGING_DIR}/tamberlyn.1
          ${TAMBERLYN_MAN_PAGE}
  DEPENDS ${TAMBERLYN_PACKAGING_DIR}/tamberlyn.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(tamberlyn_man_page ALL DEPENDS ${TAMBERLYN_MAN_PAGE})
install(FILES ${TAMBERLYN_MAN_PAGE} DESTINATION share/man/man1)

# ---- Debian package ---------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamberlyn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tamberlyn developers")
set(CPACK_PACKAGE_CONTACT "Tamberlyn developers <tamberlyn@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio CD player and ripper")
set(CPACK_PACKAGE_DESCRIPTION "\
Tamberlyn plays audio CDs and rips their tracks into FLAC (lossless), MP3,
Ogg Vorbis, WMA or WAV files. It shows the disc's tracks with their durations
and their titles, artist and album from MusicBrainz, gnudb or CD-TEXT, reads
securely and checks each rip against the AccurateRip database, and writes a
rip log. Discs are read from real drives or from disc images in virtual
drives; a short demo disc and help pages are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries are found by dpkg-shlibdeps; the face's QML modules, the Qt platform plugins and the fonts
# are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "\
qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-layouts, \
qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, \
qml6-module-qtquick-shapes, qt6-qpa-plugins, fonts-dejavu-core, fonts-dejavu-extra")
# The MP3 and Ogg Vorbis encoders; xdg-open hands links clicked in the help to the web browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lame, vorbis-tools, xdg-utils")
# A viewer for Help.chm, the compiled copy of the help pages, outside the program.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xchm | kchmviewer")
include(CPack)
