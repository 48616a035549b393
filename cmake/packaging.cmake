# Packages of an installed tree (scripts/package.sh makes them all): through CPack on Linux, a
# tarball and a Debian package of the sandbox from the release tree. The Windows zip is made by
# scripts/windows_zip.sh from the install of the mingw-sandbox tree, whose release
# laser-sandbox.exe runs with the shipped DLL (the shipped tree builds no sandbox: its
# compiler's thread model has no std::thread), with fixed entry times CPack cannot give. The
# version is the project's.
if(WIN32)
  return()
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "wp_laser")
set(CPACK_PACKAGE_CONTACT "${WPL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Laser weapon plug-in and laser-sandbox, the weapon designer's tool")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# No debug information, and with it no build folder, in what is installed (install(FILES) keeps
# its bytes: the shipped DLL's are in wp_laser.pdb).
set(CPACK_STRIP_FILES ON)

# Debian's package names take no underscore.
set(CPACK_PACKAGE_NAME laser-sandbox)
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool to build and tune a game's weapon with, not a game.
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The long description; CPack puts the summary before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "laser-sandbox loads the wp_laser weapon plug-in the way a 3D action game's
engine does, on a stand-in engine of its own, fires it into a scene of
walls, mirrors and targets, and shows what happened: a picture, an event
log of every beam and hit, or a report page that plays the run back frame
by frame. It sweeps parameters over many seeds, compares two module files
and serves a live page for tuning the laser in a browser.

The package holds the program, its engine library and the plug-in, the
example scenes and module files, the manual and the headers a weapon
plug-in builds against.")
# Its libraries are private (usr/lib/laser-sandbox): no ldconfig in its maintainer scripts.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_private_libraries.cmake)
# The dependencies are what dpkg-shlibdeps finds the binaries link against (libc6, libstdc++6,
# libgcc-s1), with the versions of the symbols they use; the engine library and the plug-in
# are the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${WPL_INSTALL_LIB})
include(CPack)
