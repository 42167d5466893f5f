# cmake -DBUILD_DIR=... -DWORK_DIR=... [-DDESKTOP_FILE_VALIDATE=...] [-DAPPSTREAMCLI=...] -P InstallRelocated.cmake
# Installs BUILD_DIR with DESTDIR=WORK_DIR/dest and prefix /usr, moves that prefix to
# WORK_DIR/moved/game, checks the layout, then runs the installed bulwark to its main menu and the
# installed bulwark-tool validate on the installed data (and once more with a map removed, which
# must fail: proof that the tool reads the moved copy and not the build tree).
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "install test: ${text}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/moved)

set(ENV{DESTDIR} ${WORK_DIR}/dest)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}${err}")
endif()
file(RENAME ${WORK_DIR}/dest/usr ${WORK_DIR}/moved/game)
file(REMOVE_RECURSE ${WORK_DIR}/dest)
set(prefix ${WORK_DIR}/moved/game)

# The layout a desktop expects.
set(expected
  bin/bulwark bin/bulwark-tool
  share/bulwark/xml/ui.xml share/bulwark/attr/turret.json share/bulwark/shaders/self.fsh
  share/bulwark/fonts/my_ttf.ttf share/bulwark/level/level1/level1.json share/bulwark/sound
  share/applications/bulwark.desktop
  share/man/man6/bulwark.6.gz share/man/man6/bulwark-tool.6.gz
  share/doc/bulwark/copyright share/doc/bulwark/screenshots/battle.png
  share/metainfo/invalid.bulwark.Bulwark.metainfo.xml)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/bulwark.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${prefix}/${path})
    fail("the install lacks ${path}")
  endif()
endforeach()
file(GLOB_RECURSE leftovers RELATIVE ${prefix} ${prefix}/*.stamp ${prefix}/share/bulwark/levels-src/*)
file(GLOB_RECURSE hidden RELATIVE ${prefix} ${prefix}/share/*/.*)
if(leftovers OR hidden)
  fail("build leftovers were installed: ${leftovers} ${hidden}")
endif()
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/bulwark.desktop
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("the desktop entry is not valid:\n${out}${err}")
  endif()
endif()

# The metainfo as software centres read it (--no-net: its screenshot addresses are not fetched).
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${prefix}/share/metainfo/invalid.bulwark.Bulwark.metainfo.xml
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("the AppStream metainfo is not valid:\n${out}${err}")
  endif()
else()
  message(STATUS "install test: appstreamcli not found (package appstream): the metainfo was not validated")
endif()

# The moved game boots to its main menu from its own data, saving where it is told.
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/config)
execute_process(
  COMMAND ${prefix}/bin/bulwark --headless --frames 30 --trace-scenes --log-level debug --save-dir ${WORK_DIR}/saves
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "scene: GAMELayerMainMenu\n")
  fail("the installed game did not reach its main menu (exit ${rc}):\n${out}${err}")
endif()
if(NOT err MATCHES "files: data folder ${prefix}/share/bulwark/\n")
  fail("the installed game did not read the moved data folder:\n${err}")
endif()

execute_process(COMMAND ${prefix}/bin/bulwark-tool validate
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "validate: ok")
  fail("bulwark-tool validate failed on the installed data (exit ${rc}):\n${out}${err}")
endif()

if(NOT EXISTS ${prefix}/share/bulwark/maps/level1.tmx)
  fail("no map of level 1 in the installed data")
endif()
file(REMOVE ${prefix}/share/bulwark/maps/level1.tmx)
execute_process(COMMAND ${prefix}/bin/bulwark-tool validate --level 1
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  fail("bulwark-tool validate passed with level 1's map removed from the installed data (exit ${rc}):\n${out}${err}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
