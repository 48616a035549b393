# Packages of an installed tree, through CPack (scripts/package.sh makes them all): on Linux a
# tarball and a Debian package of the sandbox, from the release tree; on Windows the zip that is
# the engine's drop-in and the sandbox beside it, from the test tree whose laser-sandbox.exe
# runs with the shipped DLL (the shipped tree builds no sandbox: its compiler's thread model has
# no std::thread). The version is the project's.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "wp_laser")
set(CPACK_PACKAGE_CONTACT "wp_laser developers <wp_laser@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Laser weapon plug-in and laser-sandbox, the weapon designer's tool")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# No debug information, and with it no build folder, in what is installed (install(FILES) keeps
# its bytes: the shipped DLL's are in wp_laser.pdb).
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_PACKAGE_NAME wp_laser)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME wp_laser-${PROJECT_VERSION}-win32)
else()
  # Debian's package names take no underscore.
  set(CPACK_PACKAGE_NAME laser-sandbox)
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  # The dependencies are what dpkg-shlibdeps finds the binaries link against (libc6, libstdc++6,
  # libgcc-s1), with the versions of the symbols they use; the engine library and the plug-in
  # are the package's own.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${WPL_INSTALL_LIB})
endif()
include(CPack)
