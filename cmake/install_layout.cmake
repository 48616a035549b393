# What `cmake --install` puts where. The tree runs from wherever it lies: laser-sandbox finds the
# plug-in beside itself or in the tree's library folder (sandbox/run/plugin_loader.cpp looks in
# both), and every library finds the engine library through a path relative to itself ($ORIGIN);
# nothing installed names the build or the clone.
#
#   Linux                             Windows (flat: the loader looks beside the program)
#   bin/laser-sandbox                 laser-sandbox.exe
#   lib/laser-sandbox/ libwp_laser.so, libhxengine.so
#                                     wp_laser.dll (+ .pdb, .map), laser.txt, libhxengine.dll,
#                                     the engine's libraries hx*.dll, INSTALL.txt
#   share/laser-sandbox/examples/     examples/
#   share/doc/laser-sandbox/          docs/
#   include/wp_laser/                 include/wp_laser/   sdk/, engine/, _INCLUDE/ headers
if(WIN32)
  set(WPL_INSTALL_BIN .)
  set(WPL_INSTALL_LIB .)
  set(WPL_INSTALL_EXAMPLES examples)
  set(WPL_INSTALL_DOC docs)
else()
  set(WPL_INSTALL_BIN bin)
  set(WPL_INSTALL_LIB lib/laser-sandbox)
  set(WPL_INSTALL_EXAMPLES share/laser-sandbox/examples)
  set(WPL_INSTALL_DOC share/doc/laser-sandbox)
endif()
set(WPL_INSTALL_INCLUDE include/wp_laser)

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
# tables the ABI checks read; a test tree holds the shipped tree's copy, never its test build).
if(WIN32)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wp_laser.dll ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wp_laser.pdb
                ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/wp_laser.map
          DESTINATION ${WPL_INSTALL_LIB})
  # The engine's drop-in: the DLL with the built-in module file, and where each file goes.
  install(FILES ${PROJECT_SOURCE_DIR}/examples/laser.txt DESTINATION ${WPL_INSTALL_LIB})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/windows-drop-in.txt DESTINATION . RENAME INSTALL.txt)
else()
  install(TARGETS wp_laser LIBRARY DESTINATION ${WPL_INSTALL_LIB})
endif()

if(WPL_BUILD_SANDBOX)
  install(TARGETS laser-sandbox RUNTIME DESTINATION ${WPL_INSTALL_BIN})
  if(NOT WIN32)
    set_target_properties(laser-sandbox PROPERTIES INSTALL_RPATH "$ORIGIN/../${WPL_INSTALL_LIB}")
  endif()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${WPL_INSTALL_EXAMPLES})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/sandbox.md ${PROJECT_SOURCE_DIR}/docs/engine-abi.md
        DESTINATION ${WPL_INSTALL_DOC})

# What another weapon plug-in builds against: the engine's binary contract, the plug-in's view of
# the engine and the framework's headers, in their folders (they include each other by "../").
foreach(folder IN ITEMS sdk engine _INCLUDE)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${WPL_INSTALL_INCLUDE}/${folder}
          FILES_MATCHING PATTERN "*.h")
endforeach()
