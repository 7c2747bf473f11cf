# SPDX-License-Identifier: GPL-3.0-or-later
# What an installed game needs and where it goes ("make install PREFIX=...", "make deb"):
#   bin/briska, share/briska/Resources, the desktop entry, the icons, the AppStream metainfo,
#   the man page and the licence. The game finds its data from the binary's place, so a copy
#   installed anywhere runs; the prefix given at configure time is its last resort.
include(GNUInstallDirs)
# "make install" and "make deb" build the game alone first; installing must not build the tools
# and benchmarks as well.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(BRISKA_APP_ID io.github.briska.Briska)
set(BRISKA_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/briska)
target_compile_definitions(briska PRIVATE BRISKA_VERSION="${PROJECT_VERSION}"
                                          BRISKA_INSTALLED_DATA_DIR="${BRISKA_INSTALLED_DATA_DIR}")

install(TARGETS briska RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Resources DESTINATION ${CMAKE_INSTALL_DATADIR}/briska
        PATTERN "*.tmp" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${BRISKA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${BRISKA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${CMAKE_SOURCE_DIR}/src/briska.6.in ${CMAKE_BINARY_DIR}/briska.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/briska.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: "make deb" (cpack -G DEB in the release build). Its dependencies are read
# from the binary's shared libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME briska)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The BRISKA developers")
set(CPACK_PACKAGE_CONTACT "The BRISKA developers <briska@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rhythm platformer whose obstacles move to the music")
set(CPACK_PACKAGE_DESCRIPTION "BRISKA is a 2D side-scrolling rhythm platformer. You run and jump \
through levels whose obstacles move, light up, rotate and shoot in time with the music. It comes \
with three levels and an in-game level editor.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY briska)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://briska.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and libepoxy open libGL or libEGL at run time, which the binary's own libraries do not
# name; Mesa draws where the machine has no other OpenGL driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
