# The program's icon inside the .exe on Windows, where Explorer, the taskbar and the title bar
# look for it: an .ico made at build time from the PNGs under data/icons with icotool (Debian's
# icoutils), and a one-line resource script that names it.
#
#   vandralis_windows_icon(TARGET)
#
# Without the PNGs or icotool (e.g. a build on Windows itself) the program builds without an
# icon of its own, and CMake says so.
function(vandralis_windows_icon target)
  file(GLOB_RECURSE pngs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/*.png)
  find_program(VANDRALIS_ICOTOOL icotool)
  if(NOT pngs OR NOT VANDRALIS_ICOTOOL)
    message(WARNING "${target}.exe gets no icon: it needs data/icons/*.png and icotool "
                    "(Debian's icoutils)")
    return()
  endif()
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
  set(pictures)
  foreach(png ${pngs})
    if(png MATCHES "/256x256/")
      list(APPEND pictures --raw=${png})
    else()
      list(APPEND pictures ${png})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${ico}
    COMMAND ${VANDRALIS_ICOTOOL} --create --output=${ico} ${pictures}
    DEPENDS ${pngs}
    COMMENT "Making ${target}.ico from data/icons"
    VERBATIM)
  # The first icon resource of a program is the one Windows shows for it.
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-icon.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "IDI_ICON1 ICON \"${ico}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${target} PRIVATE ${rc} ${ico})
endfunction()
