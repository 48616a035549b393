# Builds the plug-in in the shipped tree of preset PRESET (configuring it first if needed) and
# copies the DLL, its PDB and map into OUT when they changed.
# cmake -DPRESET=<preset> -DSOURCE=<source folder> -DOUT=<folder> -P shipped_plugin.cmake
cmake_minimum_required(VERSION 3.25)

set(tree ${SOURCE}/build/${PRESET})
if(NOT EXISTS ${tree}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} WORKING_DIRECTORY ${SOURCE} OUTPUT_QUIET
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot configure the ${PRESET} tree")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} --target wp_laser RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the ${PRESET} tree's plug-in did not build")
endif()
foreach(file IN ITEMS wp_laser.dll wp_laser.pdb wp_laser.map)
  file(COPY_FILE ${tree}/bin/${file} ${OUT}/${file} ONLY_IF_DIFFERENT)
endforeach()
