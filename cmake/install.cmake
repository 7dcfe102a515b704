# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it.
include(GNUInstallDirs)
# The documentation goes where Debian looks for the package's.
set(VANDRALIS_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vandralis-editor)

install(TARGETS vandralis-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The README as a package user reads it: without the parts for a clone of the source code,
# whose build scripts and catalogues the package does not have. Each part is cut on its own,
# so that what lies between two of them stays. It links only what is installed: the editor's
# documentation and the screenshot come along; a link to a document for developers (the
# benchmarks, the Windows build, development) keeps its words and loses its target.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
set(source_only_end "<!-- end of source only -->\n")
string(LENGTH "${source_only_end}" source_only_end_length)
string(FIND "${readme}" "<!-- source only" source_only_start)
while(source_only_start GREATER -1)
  string(SUBSTRING "${readme}" 0 ${source_only_start} before)
  string(SUBSTRING "${readme}" ${source_only_start} -1 rest)
  string(FIND "${rest}" "${source_only_end}" source_only_stop)
  if(source_only_stop EQUAL -1)
    message(FATAL_ERROR "README.md: a source only part without its end")
  endif()
  math(EXPR source_only_stop "${source_only_stop} + ${source_only_end_length}")
  string(SUBSTRING "${rest}" ${source_only_stop} -1 after)
  set(readme "${before}${after}")
  string(FIND "${readme}" "<!-- source only" source_only_start)
endwhile()
string(REGEX REPLACE "\\[([^]]*)\\]\\(docs/(benchmarks|development|windows|fuzzing)\\.md[^)]*\\)"
       "\\1" readme "${readme}")
file(WRITE ${PROJECT_BINARY_DIR}/doc/README.md "${readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
install(FILES ${PROJECT_BINARY_DIR}/doc/README.md NEWS.md DESTINATION ${VANDRALIS_DOCDIR})
install(FILES docs/editor.md DESTINATION ${VANDRALIS_DOCDIR}/docs)
install(FILES docs/images/main-window.png DESTINATION ${VANDRALIS_DOCDIR}/docs/images)
# The sample game folder, to try the editor on (a copy of it) without the game.
install(DIRECTORY examples/sample-game DESTINATION ${VANDRALIS_DOCDIR}/examples)
# The license, the copyright file and the changelog of the package CPack makes; the Debian
# source package's build installs its own (debian/copyright, debian/changelog).
option(VANDRALIS_INSTALL_PACKAGING_DOCS "Install the copyright file, license and changelog" ON)
if(VANDRALIS_INSTALL_PACKAGING_DOCS)
  install(FILES LICENSE debian/copyright DESTINATION ${VANDRALIS_DOCDIR})
endif()

if(UNIX)
  # The manual pages and the Debian changelog go in gzipped, as Debian's policy asks, with -n
  # so that the gzip header holds no file name or time and the package builds the same bytes
  # twice. vandralis_gzip(SOURCE OUTPUT): PROJECT_SOURCE_DIR/SOURCE to PROJECT_BINARY_DIR/OUTPUT.
  find_program(VANDRALIS_GZIP gzip REQUIRED)
  function(vandralis_gzip source output)
    get_filename_component(folder ${PROJECT_BINARY_DIR}/${output} DIRECTORY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${VANDRALIS_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${PROJECT_BINARY_DIR}/${output}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source})
    set_property(GLOBAL APPEND PROPERTY VANDRALIS_GZIPPED ${PROJECT_BINARY_DIR}/${output})
  endfunction()
  vandralis_gzip(docs/vandralis-save.1 man/vandralis-save.1.gz)
  vandralis_gzip(docs/vandralis-editor.1 man/vandralis-editor.1.gz)
  vandralis_gzip(data/debian/changelog doc/changelog.gz)
  get_property(gzipped GLOBAL PROPERTY VANDRALIS_GZIPPED)
  add_custom_target(vandralis_gzipped_docs ALL DEPENDS ${gzipped})
  install(FILES ${PROJECT_BINARY_DIR}/man/vandralis-save.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(VANDRALIS_INSTALL_PACKAGING_DOCS)
    install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${VANDRALIS_DOCDIR})
  endif()
endif()

if(VANDRALIS_BUILD_GUI)
  install(TARGETS vandralis-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/${VANDRALIS_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/${VANDRALIS_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  if(UNIX)
    install(FILES ${PROJECT_BINARY_DIR}/man/vandralis-editor.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

set(CPACK_PACKAGE_NAME vandralis-editor)
set(CPACK_PACKAGE_VENDOR "The Vandralis savegame editor's developers")
set(CPACK_PACKAGE_CONTACT "The Vandralis savegame editor's developers <editor@vandralis.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "savegame editor for the game Vandralis")
# Lines of at most 80 characters, as Debian's policy asks.
set(CPACK_PACKAGE_DESCRIPTION
  "Edits the values of a Vandralis savegame: the time of day, the objective,\n\
the character's energy, position, direction, artefacts, flight and backpack,\n\
and the first island's position and direction, writing every other line back\n\
byte for byte. With the command-line tool vandralis-save.\n\
License: GPL-3.0-or-later.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# An editor for a game's files, not a game.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Installed programs without their symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the Qt and C++ libraries, as dpkg-shlibdeps finds them
# The font closest to the design's, and Qt's own German (its buttons and the file dialog; the
# editor's own catalogue is built into it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vandralis.invalid/savegame-editor")
include(CPack)
