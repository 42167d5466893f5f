# A Debian package from the install rules (CPack's DEB generator), made by `./run package`.
# Runtime dependencies come from the libraries the programs link (dpkg-shlibdeps, from dpkg-dev),
# plus the EGL loader, which SDL opens at run time instead of linking; the Mesa driver is only
# recommended, as any EGL and GLES 2 vendor library works.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bulwark)
set(CPACK_PACKAGE_VENDOR "the Bulwark developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower-defense game: hold the colony's wall against the swarm")
set(CPACK_PACKAGE_DESCRIPTION "Pick one of 18 levels and a difficulty, choose a loadout of turrets
and battle items, and build turrets on the map to shape the enemies' route and
hold the wall against rounds of walking and flying enemies. Includes
bulwark-tool, which validates and inspects the game's data.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(BULWARK_PACKAGE_MAINTAINER "Bulwark developers <bulwark@packages.invalid>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BULWARK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The text fallback font for Chinese and Japanese is read from its Debian package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")

include(CPack)
