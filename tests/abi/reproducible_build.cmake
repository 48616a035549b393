# Builds the plug-in a second time from the same source into another folder, with this tree's
# settings, and compares the DLL, its PDB and its map byte for byte with this tree's: the PDB
# names no build folder and the DLL's stamp is a hash of the build, not the clock.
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
get_filename_component(stem ${DLL} NAME_WE)
get_filename_component(folder ${DLL} DIRECTORY)
set(errors "")
foreach(file IN ITEMS ${name} ${stem}.pdb ${stem}.map)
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
file(SHA256 ${folder}/${stem}.pdb pdb_hash)
message(STATUS "two builds of one source give the same ${name} (sha256 ${hash}), ${stem}.pdb (sha256 ${pdb_hash}) and ${stem}.map")
file(REMOVE_RECURSE ${BINARY})
