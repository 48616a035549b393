# What `cmake --install` puts where. The tree runs from wherever it lies: laser-sandbox finds the
# plug-in beside itself or in the tree's library folder (sandbox/run/plugin_loader.cpp looks in
# both), and every library finds the engine library through a path relative to itself ($ORIGIN);
# nothing installed names the build or the clone.
#
#   Linux                             Windows (the zip: the engine's drop-in and the sandbox apart)
#   bin/laser-sandbox                 wp_laser/   the drop-in: wp_laser.dll, its PDB, import library
#   lib/laser-sandbox/ libwp_laser.so,            and map, laser.txt, INSTALL.txt, CHANGELOG.txt,
#                      libhxengine.so             LICENSE.txt (text files with CRLF ends)
#   share/laser-sandbox/examples/     sandbox/    laser-sandbox.exe, wp_laser.dll, libhxengine.dll,
#   share/doc/laser-sandbox/                      the stand-in engine libraries hx*.dll, examples/,
#   share/man/man1/                               docs/
#   include/wp_laser/                 sdk/        include/ (the headers), engine_host/ (a sample)
#                                     sdk/, engine/, _INCLUDE/ headers
if(WIN32)
  set(WPL_INSTALL_DROP_IN wp_laser)
  set(WPL_INSTALL_BIN sandbox)
  set(WPL_INSTALL_LIB sandbox)
  set(WPL_INSTALL_EXAMPLES sandbox/examples)
  set(WPL_INSTALL_DOC sandbox/docs)
  set(WPL_INSTALL_INCLUDE sdk/include)
else()
  set(WPL_INSTALL_BIN bin)
  set(WPL_INSTALL_LIB lib/laser-sandbox)
  set(WPL_INSTALL_EXAMPLES share/laser-sandbox/examples)
  set(WPL_INSTALL_DOC share/doc/laser-sandbox)
  set(WPL_INSTALL_INCLUDE include/wp_laser)
endif()

# The stand-in engine: hxengine, and on Windows the forwarding libraries in front of it. Their
# import libraries are for linking in this tree only.
get_directory_property(wpl_host_targets DIRECTORY ${PROJECT_SOURCE_DIR}/host BUILDSYSTEM_TARGETS)
foreach(target IN LISTS wpl_host_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    install(TARGETS ${target}
            RUNTIME DESTINATION ${WPL_INSTALL_LIB}
            LIBRARY DESTINATION ${WPL_INSTALL_LIB}
            ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
  endif()
endforeach()

# The plug-in. On Windows the shipped files as the build left them, byte for byte (the DLL whose
# tables the ABI checks read; a test tree holds the shipped tree's copy, never its test build),
# with its PDB, map and import library from the shipped tree; the drop-in's text files
# with the CRLF ends the engine's own files have (Save writes them so).
if(WIN32)
  if(WPL_SHIPPED_PRESET)
    set(wpl_shipped_tree ${PROJECT_SOURCE_DIR}/build/${WPL_SHIPPED_PRESET})
  else()
    set(wpl_shipped_tree ${PROJECT_BINARY_DIR})
  endif()
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wp_laser.dll DESTINATION ${WPL_INSTALL_DROP_IN})
  # Beside the shipped DLL: its symbols, its map and its import library.
  set(wpl_shipped_bin ${wpl_shipped_tree}/bin)
  install(FILES ${wpl_shipped_bin}/wp_laser.pdb ${wpl_shipped_bin}/wp_laser.map ${wpl_shipped_bin}/wp_laser.lib
          DESTINATION ${WPL_INSTALL_DROP_IN})
  set(wpl_crlf ${PROJECT_BINARY_DIR}/drop-in)
  foreach(pair IN ITEMS examples/laser.txt:laser.txt docs/windows-drop-in.txt:INSTALL.txt
                        CHANGELOG.md:CHANGELOG.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    file(READ ${PROJECT_SOURCE_DIR}/${from} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${wpl_crlf}/${to} "${text}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${from})
    install(FILES ${wpl_crlf}/${to} DESTINATION ${WPL_INSTALL_DROP_IN})
  endforeach()
  # The sandbox loads the plug-in beside itself; the stand-in engine's libraries are found there.
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wp_laser.dll DESTINATION ${WPL_INSTALL_BIN})
  # An engine's side of the plug-in, as a sample of the calls (scripts/package_test.sh builds it).
  install(FILES ${PROJECT_SOURCE_DIR}/examples/engine_host/engine_host.cpp
                ${PROJECT_SOURCE_DIR}/examples/engine_host/README.txt
          DESTINATION sdk/engine_host)
else()
  install(TARGETS wp_laser LIBRARY DESTINATION ${WPL_INSTALL_LIB})
endif()

if(WPL_BUILD_SANDBOX)
  install(TARGETS laser-sandbox RUNTIME DESTINATION ${WPL_INSTALL_BIN})
  if(NOT WIN32)
    set_target_properties(laser-sandbox PROPERTIES INSTALL_RPATH "$ORIGIN/../${WPL_INSTALL_LIB}")
  endif()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${WPL_INSTALL_EXAMPLES}
          PATTERN engine_host EXCLUDE)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/sandbox.md ${PROJECT_SOURCE_DIR}/docs/engine-abi.md
        DESTINATION ${WPL_INSTALL_DOC})

# What another weapon plug-in builds against: the engine's binary contract, the plug-in's view of
# the engine and the framework's headers, in their folders (they include each other by "../").
foreach(folder IN ITEMS sdk engine _INCLUDE)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${WPL_INSTALL_INCLUDE}/${folder}
          FILES_MATCHING PATTERN "*.h")
endforeach()

# Linux: the copyright file, the changelog and the manual page (cmake/debian_files.cmake).
if(NOT WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
endif()
