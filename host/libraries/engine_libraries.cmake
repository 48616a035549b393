# The engine's libraries as the plug-in imports them, one forwarding DLL per .def file here:
# hxWorld.dll, hxKernel.dll, hxMemLeak.dll, hxsh.dll and hxObj.dll. Each export "name" becomes
# "name = libhxengine.name", so the loader resolves it in the stand-in engine; the import
# library the link makes names the engine library's DLL. Sets WPL_ENGINE_LIBRARIES.
set(WPL_ENGINE_LIBRARIES "")
foreach(library IN ITEMS hxWorld hxKernel hxMemLeak hxsh hxObj)
  set(listed ${CMAKE_CURRENT_SOURCE_DIR}/libraries/${library}.def)
  file(STRINGS ${listed} lines)
  set(forwarding "LIBRARY ${library}.dll\nEXPORTS\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([A-Za-z_][A-Za-z0-9_]*)$")
      string(APPEND forwarding "  ${CMAKE_MATCH_1} = libhxengine.${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${library}_forward.def)
  file(CONFIGURE OUTPUT ${generated} CONTENT "${forwarding}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${listed})

  add_library(${library} SHARED libraries/forwarder.cpp ${generated})
  set_target_properties(${library} PROPERTIES PREFIX "" OUTPUT_NAME ${library})
  target_link_options(${library} PRIVATE -static-libgcc)
  add_dependencies(${library} hxengine)  # what it forwards to sits beside it
  list(APPEND WPL_ENGINE_LIBRARIES ${library})
endforeach()
