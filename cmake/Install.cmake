# `cmake --install` lays the game out as a Linux desktop expects (see docs/installing.md):
#   bin/bulwark, bin/bulwark-tool
#   share/bulwark/                     the game data: assets/ and the generated assets, merged
#   share/applications/bulwark.desktop
#   share/icons/hicolor/NxN/apps/bulwark.png
#   share/man/man6/bulwark.6.gz, bulwark-tool.6.gz
#   share/metainfo/<id>.metainfo.xml   what software centres show
#   share/doc/bulwark/copyright        the terms of everything shipped
#   share/doc/bulwark/screenshots/     the screenshots the metainfo names
# Installing builds nothing: it copies what the last build made.
set(BULWARK_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS bulwark bulwark-tool RUNTIME DESTINATION ${BULWARK_INSTALL_BINDIR})

# The two data folders become one; no name appears in both (the game searches generated files
# first, so on a clash the generated file would win here too: it is copied last).
install(DIRECTORY ${BULWARK_SOURCE_ASSETS_DIR}/ DESTINATION ${BULWARK_INSTALL_DATADIR}
  PATTERN levels-src EXCLUDE)  # the level generator's input, not read by the game
install(DIRECTORY ${BULWARK_GENERATED_DIR}/ DESTINATION ${BULWARK_INSTALL_DATADIR}
  PATTERN "*.stamp" EXCLUDE)

install(FILES ${BULWARK_DIST_DIR}/bulwark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${BULWARK_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons OPTIONAL
  PATTERN ".*" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bulwark)

# AppStream: the id is the game's for good (software centres key ratings and installs on it); the
# screenshots are published under the web address and shipped beside the copyright file.
set(BULWARK_APP_ID "invalid.bulwark.Bulwark")
set(BULWARK_WEB_ADDRESS "https://bulwark.invalid" CACHE STRING
  "The game's web address: the metainfo's home page, its screenshots under /screenshots/")
configure_file(${BULWARK_DIST_DIR}/bulwark.metainfo.xml.in ${CMAKE_BINARY_DIR}/${BULWARK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${BULWARK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BULWARK_DIST_DIR}/screenshots DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bulwark)

# Manual pages made from each program's --help by help2man, with the sections in dist/man/.
find_program(BULWARK_HELP2MAN help2man)
find_program(BULWARK_GZIP gzip)
if(BULWARK_HELP2MAN AND BULWARK_GZIP)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  set(man_pages)
  foreach(program IN ITEMS bulwark bulwark-tool)
    set(page ${man_dir}/${program}.6)
    if(program STREQUAL "bulwark")
      set(summary "a tower-defense game")
    else()
      set(summary "check and inspect Bulwark's game data")
    endif()
    set(includes --include ${BULWARK_DIST_DIR}/man/${program}.h2m)
    set(commands_step)
    if(program STREQUAL "bulwark-tool")
      # Every subcommand's own --help, as a COMMANDS section.
      list(APPEND includes --include ${man_dir}/${program}-commands.h2m)
      set(commands_step COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${program}> -DOUT=${man_dir}/${program}-commands.h2m
                        -P ${CMAKE_SOURCE_DIR}/cmake/ManCommands.cmake)
    endif()
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      ${commands_step}
      COMMAND ${BULWARK_HELP2MAN} --no-info --no-discard-stderr --section 6 --source Bulwark
              --version-string ${PROJECT_VERSION} --name ${summary}
              ${includes} --output ${page} $<TARGET_FILE:${program}>
      COMMAND ${BULWARK_GZIP} -9 -n -f ${page}
      DEPENDS ${program} ${BULWARK_DIST_DIR}/man/${program}.h2m ${CMAKE_SOURCE_DIR}/cmake/ManCommands.cmake
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(bulwark_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man or gzip not found: the install carries no manual pages (./run installs help2man)")
endif()
