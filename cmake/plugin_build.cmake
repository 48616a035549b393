# How the plug-in's own code is compiled, and the commit a build names (the Windows DLL's link
# and what ships beside it: windows_dll.cmake).

# Code that runs inside the engine's process: built without exceptions, so no C++ exception
# can be raised in it or pass through it into the engine's frames. On Windows also with debug
# information (the shipped symbols: CodeView, for the PDB, where lld links) and the build's
# folders mapped to fixed names, so two builds of one source give the same bytes.
set(WPL_FIXED_PATHS -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
if(WPL_MINGW_LLD)
  # CodeView keeps each compiler's command line: it names the build folder nowhere.
  set(WPL_FIXED_PATHS -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-compilation-dir=.)
endif()
function(wpl_plugin_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions)
  if(WIN32)
    target_compile_options(${target} PRIVATE -g $<$<BOOL:${WPL_MINGW_LLD}>:-gcodeview> ${WPL_FIXED_PATHS})
  endif()
endfunction()

# The commit the build comes from, for the version resource; "unknown" outside a git checkout,
# with "+changes" when tracked files differ from it. WPL_SOURCE_COMMIT, when set, names it
# instead (a second build that must give the same bytes as a first).
set(WPL_SOURCE_COMMIT "" CACHE STRING "Commit named in the version resource; empty: read from git")
function(wpl_source_commit out)
  set(commit unknown)
  find_package(Git QUIET)
  if(NOT WPL_SOURCE_COMMIT STREQUAL "")
    set(commit ${WPL_SOURCE_COMMIT})
  elseif(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND NOT head STREQUAL "")
      set(commit ${head})
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} status --porcelain --untracked-files=no
                      OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT changes STREQUAL "")
        string(APPEND commit "+changes")
      endif()
      # A commit, checkout or reset writes HEAD's log: the build configures itself again, so the
      # commit it names is the one it is built from.
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --git-path HEAD --git-path logs/HEAD
                      OUTPUT_VARIABLE git_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      string(REPLACE "\n" ";" git_files "${git_files}")
      foreach(file IN LISTS git_files)
        get_filename_component(file ${file} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
        if(EXISTS ${file})
          set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
        endif()
      endforeach()
    endif()
  endif()
  set(${out} ${commit} PARENT_SCOPE)
endfunction()


# A test tree (WPL_SHIPPED_PRESET names the shipped tree's preset) puts the shipped DLL, its
# PDB and map beside its programs, so laser-sandbox.exe and the Microsoft-ABI clients run
# with what is shipped; the test build of the plug-in, with its fault hooks, goes to a folder of
# its own (its imports are found beside the programs). The shipped tree is configured if it is
# not yet, and its plug-in built.
function(wpl_use_shipped_dll target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/test-plugin)
  set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  add_custom_target(shipped_plugin ALL
    COMMAND ${CMAKE_COMMAND} -DPRESET=${WPL_SHIPPED_PRESET} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/shipped_plugin.cmake
    BYPRODUCTS ${out}/${target}.dll ${out}/${target}.pdb ${out}/${target}.map
    COMMENT "The shipped ${target}.dll (preset ${WPL_SHIPPED_PRESET}) beside the programs"
    USES_TERMINAL)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/windows_dll.cmake)
