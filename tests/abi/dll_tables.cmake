# Checks the Windows plug-in's tables: imports only from the engine library, kernel32 and
# msvcrt; exports CreateObjClass alone, undecorated.
# cmake -DOBJDUMP=<objdump> -DDLL=<wp_laser.dll> -DENGINE=<engine dll name> -P dll_tables.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR dump STREQUAL "")
  message(FATAL_ERROR "cannot read the tables of ${DLL}")
endif()

string(TOLOWER "${ENGINE};kernel32.dll;msvcrt.dll" allowed)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(errors "")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST allowed)
    list(APPEND errors "imports ${name}")
  endif()
endforeach()

# Export names follow "[Ordinal/Name Pointer] Table" as "[   0] Name" lines.
set(exports "")
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
if(at GREATER -1)
  string(SUBSTRING "${dump}" ${at} -1 table)
  string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "\n\t\\[ *[0-9]+\\] " "" name "${entry}")
    list(APPEND exports "${name}")
  endforeach()
endif()
if(NOT exports STREQUAL "CreateObjClass")
  list(APPEND errors "exports [${exports}] instead of CreateObjClass alone")
endif()

if(errors)
  string(REPLACE ";" "\n  " errors "${errors}")
  message(FATAL_ERROR "${DLL}:\n  ${errors}")
endif()
message(STATUS "tables of ${DLL}: imports ${imports}; exports ${exports}")
