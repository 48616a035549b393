# Builds the plug-in a second time from the same source into another folder, with this tree's
# settings, and compares the DLL and its debug file byte for byte with this tree's.
# cmake -DSOURCE=<source folder> -DBINARY=<second build folder> -DDLL=<wp_laser.dll>
#       -DSETTINGS=<-Dname=value;...> -P reproducible_build.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja ${SETTINGS}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the second build could not be configured")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target wp_laser OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the second build failed")
endif()
get_filename_component(name ${DLL} NAME)
get_filename_component(folder ${DLL} DIRECTORY)
set(errors "")
foreach(file IN ITEMS ${name} ${name}.debug)
  file(SHA256 ${folder}/${file} first)
  file(SHA256 ${BINARY}/bin/${file} second)
  if(NOT first STREQUAL second)
    list(APPEND errors "${file} differs")
  endif()
endforeach()
if(errors)
  string(REPLACE ";" "\n  " errors "${errors}")
  message(FATAL_ERROR "two builds of one source:\n  ${errors}")
endif()
file(SHA256 ${DLL} hash)
message(STATUS "two builds of one source give the same ${name} (sha256 ${hash}) and ${name}.debug")
file(REMOVE_RECURSE ${BINARY})
