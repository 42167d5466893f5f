# Where `cmake --install` puts things (GNUInstallDirs: bin/, share/bulwark/, share/man/ ...), and
# the data folder's place relative to the executables. The game looks for its data at that relative
# place, so an installed prefix keeps working when it is moved or unpacked elsewhere.
include(GNUInstallDirs)
set(BULWARK_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/bulwark")
file(RELATIVE_PATH BULWARK_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/bulwark")
