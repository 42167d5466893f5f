# Where `cmake --install` puts things (GNUInstallDirs: bin/, share/bulwark/, share/man/ ...), and
# the data folder's place relative to the executables. The game looks for its data at that relative
# place, so an installed prefix keeps working when it is moved or unpacked elsewhere.
# The Debian packages set BULWARK_INSTALL_BINDIR=games (the data folder stays share/bulwark).
include(GNUInstallDirs)
set(BULWARK_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
  "Where the programs go, relative to the prefix")
set(BULWARK_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/bulwark" CACHE STRING
  "Where the game data goes, relative to the prefix")
foreach(dir IN ITEMS BINDIR DATADIR)
  if(IS_ABSOLUTE "${BULWARK_INSTALL_${dir}}")
    message(FATAL_ERROR "BULWARK_INSTALL_${dir} must be relative to the prefix, so a moved prefix keeps working")
  endif()
endforeach()
file(RELATIVE_PATH BULWARK_DATA_FROM_BIN "${CMAKE_INSTALL_PREFIX}/${BULWARK_INSTALL_BINDIR}"
  "${CMAKE_INSTALL_PREFIX}/${BULWARK_INSTALL_DATADIR}")
