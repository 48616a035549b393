# wpl_embed(TEMPLATE in OUTPUT out [TEXT VAR FILE ...] [BYTES VAR FILE ...]): reads each FILE
# into VAR, as its text or as a C list of its bytes ("0x4a,0x0b,..."), configures TEMPLATE into
# OUTPUT with them, and configures again when one of the files changes. The variables are also
# set in the caller's scope, for checks of what was embedded.
function(wpl_embed)
  cmake_parse_arguments(E "" "TEMPLATE;OUTPUT" "TEXT;BYTES" ${ARGN})
  set(files)
  foreach(kind TEXT BYTES)
    set(pairs ${E_${kind}})
    while(pairs)
      list(POP_FRONT pairs var file)
      if(kind STREQUAL "TEXT")
        file(READ ${file} ${var})
      else()
        file(READ ${file} hex HEX)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ${var} "${hex}")
      endif()
      set(${var} "${${var}}" PARENT_SCOPE)
      list(APPEND files ${file})
    endwhile()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
  configure_file(${E_TEMPLATE} ${E_OUTPUT} @ONLY)
endfunction()
