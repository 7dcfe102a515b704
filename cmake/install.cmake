# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it.
include(GNUInstallDirs)
# The documentation goes where Debian looks for the package's.
set(VANDRALIS_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vandralis-editor)

install(TARGETS vandralis-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/vandralis-save.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE README.md data/copyright DESTINATION ${VANDRALIS_DOCDIR})

if(VANDRALIS_BUILD_GUI)
  install(TARGETS vandralis-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/${VANDRALIS_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/${VANDRALIS_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

set(CPACK_PACKAGE_NAME vandralis-editor)
set(CPACK_PACKAGE_VENDOR "The Vandralis savegame editor's developers")
set(CPACK_PACKAGE_CONTACT "The Vandralis savegame editor's developers <editor@vandralis.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "savegame editor for the game Vandralis")
set(CPACK_PACKAGE_DESCRIPTION
  "Edits the values of a Vandralis savegame: time of day, objective, energy, position,\n\
direction, artefacts, flight, backpack and the first island, writing every other line\n\
back byte for byte. With the command-line tool vandralis-save.\n\
License: GPL-3.0-or-later.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the Qt and C++ libraries, as dpkg-shlibdeps finds them
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vandralis.invalid/savegame-editor")
include(CPack)
