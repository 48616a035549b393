# An installed tree runs from where it lies, and from another folder after it is moved: the
# built-in scene gives the recorded event log byte for byte, --version the project's version, no
# installed file names the clone or the build tree, and the headers compile on their own.
# cmake -DBUILD=<tree> -DSOURCE=<clone> -DWORK=<empty folder> -DVERSION=<x.y.z> -DCXX=<compiler>
#       [-DCHECK_PATHS=OFF] -P installed_tree.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/tree --strip
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

# The built-in scene in an empty folder, by the tree's program.
function(run_builtin tree folder)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${tree}/bin/laser-sandbox --events-draw --events events.jsonl
                  WORKING_DIRECTORY ${folder} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tree}/bin/laser-sandbox exited ${status}: ${out}${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${folder}/events.jsonl
                          ${SOURCE}/tests/sandbox/golden/builtin_events.jsonl RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${tree}: the event log differs from tests/sandbox/golden/builtin_events.jsonl")
  endif()
endfunction()

run_builtin(${WORK}/tree ${WORK}/run)

execute_process(COMMAND ${WORK}/tree/bin/laser-sandbox --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(REPLACE "." "\\." version ${VERSION})
if(NOT status EQUAL 0 OR NOT out MATCHES "^laser-sandbox ${version} \\(commit ([0-9a-f]+(\\+changes)?|unknown)\\)\n$")
  message(FATAL_ERROR "--version gave '${out}', not version ${VERSION} and the commit")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false ${WORK}/tree/*)
if(DEFINED CHECK_PATHS AND NOT CHECK_PATHS)
  set(checked "")
else()
  set(checked ${installed})
endif()
foreach(file IN LISTS checked)
  foreach(place IN ITEMS ${SOURCE} ${BUILD})
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${place}")
    file(STRINGS ${file} named REGEX "${pattern}")
    if(named)
      message(FATAL_ERROR "${file} names ${place}")
    endif()
  endforeach()
endforeach()

# Moved as a whole, the tree still finds its plug-in and engine library.
file(RENAME ${WORK}/tree ${WORK}/moved)
run_builtin(${WORK}/moved ${WORK}/run-moved)

# What another plug-in builds against: every header of the plug-in's view of the engine and of
# the framework, from the installed tree alone.
file(GLOB headers RELATIVE ${WORK}/moved/include/wp_laser
     ${WORK}/moved/include/wp_laser/engine/*.h ${WORK}/moved/include/wp_laser/_INCLUDE/*.h)
set(unit "")
foreach(header IN LISTS headers)
  string(APPEND unit "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK}/headers.cpp "${unit}")
execute_process(COMMAND ${CXX} -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I${WORK}/moved/include/wp_laser
                        ${WORK}/headers.cpp
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR headers STREQUAL "")
  message(FATAL_ERROR "the installed headers do not compile on their own: ${err}")
endif()
list(LENGTH installed count)
message(STATUS "installed tree of ${count} files: the recorded event log where installed and moved")
