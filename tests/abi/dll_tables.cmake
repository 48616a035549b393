# Checks the Windows plug-in's tables: each engine service imported from the engine library
# that offers it (host/libraries/*.def), nothing else but kernel32 and msvcrt, and every engine
# library used; nothing imported that loads or unloads a library or makes a semaphore, and no
# SEH handler; CreateObjClass the one undecorated export (the members' names are
# exports.cmake's); the time stamp a hash of the build (not 0, not the clock); NO_SEH, DEP
# (NX_COMPAT) and ASLR (DYNAMIC_BASE) set; the image version and the version resource carry the
# project's version; no thread library linked in (its start-up would register a process-wide
# exception handler); no type record before the classes' virtual tables, where the engine's
# compiler looks for its own.
# cmake -DOBJDUMP=<objdump> -DDLL=<wp_laser.dll> -DMAP=<wp_laser.map> -DLIBRARIES=<folder of .def>
#       -DVERSION=<x.y.z> -P dll_tables.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR dump STREQUAL "")
  message(FATAL_ERROR "cannot read the tables of ${DLL}")
endif()
set(errors "")

# Which library each service must come from.
file(GLOB defs ${LIBRARIES}/*.def)
set(engine_libraries "")
foreach(def IN LISTS defs)
  get_filename_component(library ${def} NAME_WE)
  string(TOLOWER "${library}.dll" library)
  list(APPEND engine_libraries ${library})
  file(STRINGS ${def} lines REGEX "^  [A-Za-z_]")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" service)
    set(home_${service} ${library})
  endforeach()
endforeach()

# The import tables: "DLL Name: X", then "<vma> <hint> <name>" lines up to a blank line.
string(REPLACE "\n" ";" dump_lines "${dump}")
set(library "")
set(imported_libraries "")
foreach(line IN LISTS dump_lines)
  if(line MATCHES "DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" name)
    string(TOLOWER "${name}" library)
    list(APPEND imported_libraries ${library})
    if(NOT library IN_LIST engine_libraries AND NOT library STREQUAL "kernel32.dll" AND NOT library STREQUAL "msvcrt.dll")
      list(APPEND errors "imports from ${name}")
    endif()
  elseif(library AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([A-Za-z_][A-Za-z0-9_@]*)$")
    set(service ${CMAKE_MATCH_1})
    if(service MATCHES "^(LoadLibrary|FreeLibrary|CreateSemaphore|_except_handler|__CxxFrameHandler)")
      list(APPEND errors "imports ${service} from ${library}")
    endif()
    if(DEFINED home_${service} AND NOT home_${service} STREQUAL library)
      list(APPEND errors "imports ${service} from ${library}, not ${home_${service}}")
    elseif(NOT DEFINED home_${service} AND library IN_LIST engine_libraries)
      list(APPEND errors "imports ${service}, which ${library} does not offer")
    endif()
  elseif(line STREQUAL "")
    set(library "")
  endif()
endforeach()
foreach(library IN LISTS engine_libraries)
  if(NOT library IN_LIST imported_libraries)
    list(APPEND errors "imports nothing from ${library}")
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
set(undecorated "")
foreach(name IN LISTS exports)
  if(NOT name MATCHES "^\\?")
    list(APPEND undecorated "${name}")
  endif()
endforeach()
if(NOT undecorated STREQUAL "CreateObjClass")
  list(APPEND errors "exports [${undecorated}] undecorated instead of CreateObjClass alone")
endif()

# The header's stamp: a hash of the build, which objdump tells by the image's reproducible-build
# entry (two builds a while apart give the same bytes: reproducible_build.cmake).
if(NOT dump MATCHES "\nTime/Date\t+([0-9a-f]+)\t\\(This is a reproducible build file hash, not a timestamp\\)\n")
  list(APPEND errors "the header's time stamp is not a hash of the build")
elseif(CMAKE_MATCH_1 MATCHES "^0+$")
  list(APPEND errors "the header's time stamp is 0")
endif()
# The loader's flags: 0x40 ASLR, 0x100 DEP, 0x400 no SEH handlers.
if(NOT dump MATCHES "\nDllCharacteristics\t+([0-9a-f]+)\n")
  list(APPEND errors "no DllCharacteristics")
else()
  math(EXPR flags "0x${CMAKE_MATCH_1}")
  foreach(flag IN ITEMS "64:DYNAMIC_BASE (ASLR)" "256:NX_COMPAT (DEP)" "1024:NO_SEH")
    string(REPLACE ":" ";" flag "${flag}")
    list(GET flag 0 bit)
    list(GET flag 1 name)
    math(EXPR set "${flags} & ${bit}")
    if(set EQUAL 0)
      list(APPEND errors "${name} is not set")
    endif()
  endforeach()
endif()

# The image version major.minor.
string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
if(NOT dump MATCHES "\nMajorImageVersion\t+${major}\n" OR NOT dump MATCHES "\nMinorImageVersion\t+${minor}\n")
  list(APPEND errors "the image version is not ${major}.${minor}")
endif()

# The version resource: its fixed part (signature 0xFEEF04BD, then the structure's version,
# then the file version's two words and the product version's) and the product name's text.
file(READ ${DLL} bytes HEX)
string(FIND "${bytes}" "bd04effe" fixed)
math(EXPR ms "(${major} << 16) | ${minor}" OUTPUT_FORMAT HEXADECIMAL)
math(EXPR ls "${patch} << 16" OUTPUT_FORMAT HEXADECIMAL)
function(le32 value out)  # the little-endian bytes of a 32-bit value, as hex text
  string(REGEX REPLACE "^0x" "" value "${value}")
  string(LENGTH "${value}" length)
  math(EXPR pad "8 - ${length}")
  string(REPEAT "0" ${pad} zeros)
  set(value "${zeros}${value}")
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" value "${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
le32(${ms} ms_bytes)
le32(${ls} ls_bytes)
set(expected "${ms_bytes}${ls_bytes}${ms_bytes}${ls_bytes}")
if(fixed LESS 0)
  list(APPEND errors "no version resource")
else()
  math(EXPR versions "${fixed} + 16")
  string(SUBSTRING "${bytes}" ${versions} 32 found)
  if(NOT found STREQUAL expected)
    list(APPEND errors "the version resource's file and product versions are not ${VERSION}")
  endif()
endif()
# "wp_laser <version> (commit " in UTF-16LE.
set(text "wp_laser ${VERSION} (commit ")
string(HEX "${text}" text_hex)
string(REGEX REPLACE "(..)" "\\100" text_utf16 "${text_hex}")
string(FIND "${bytes}" "${text_utf16}" named)
if(named LESS 0)
  list(APPEND errors "the version resource's product name does not give ${VERSION} and the commit")
endif()

file(READ ${MAP} map)
if(map MATCHES "libwinpthread")
  list(APPEND errors "the POSIX thread library is linked in (see ${MAP})")
endif()

# The word before each class's virtual table (its address point, 8 bytes into our compiler's
# table) is where the engine's compiler keeps the object's type record for typeid and
# dynamic_cast: 0, so they fail cleanly (the DLL is built without RTTI).
foreach(class IN ITEMS vexParam vexModuleClass vexObjClass vexObj vexFlyEffectClass vexWeaponClass vexLaserClass)
  string(LENGTH "${class}" length)
  # The address is the line's 8-digit hex word (GNU ld: "0x6d065320  vtable for X").
  string(REGEX MATCH "[^\n]*(vtable for ${class}|__ZTV${length}${class})([ \t][^\n]*)?\n" line "${map}\n")
  string(REPEAT "[0-9a-fA-F]" 8 hex8)
  string(REGEX MATCH "[ \t](0x)?(${hex8})[ \t\n]" address " ${line}")
  if(address STREQUAL "")
    list(APPEND errors "no virtual table of ${class} in ${MAP}")
    continue()
  endif()
  math(EXPR word "0x${CMAKE_MATCH_2} + 4" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR word_end "${word} + 4" OUTPUT_FORMAT HEXADECIMAL)
  execute_process(COMMAND ${OBJDUMP} -s --start-address=${word} --stop-address=${word_end} ${DLL}
                  OUTPUT_VARIABLE bytes_at)
  string(REGEX REPLACE "^0x" "" word_hex "${word}")
  if(NOT bytes_at MATCHES "\n 0*${word_hex} ([0-9a-f]+)")
    list(APPEND errors "cannot read the word before ${class}'s virtual table at ${word}")
  elseif(NOT CMAKE_MATCH_1 STREQUAL "00000000")
    list(APPEND errors "${class}'s virtual table is preceded by ${CMAKE_MATCH_1}, not 0: a type record")
  endif()
endforeach()

if(errors)
  string(REPLACE ";" "\n  " errors "${errors}")
  message(FATAL_ERROR "${DLL}:\n  ${errors}")
endif()
message(STATUS "tables of ${DLL}: imports from ${imported_libraries}; exports ${exports}; version ${VERSION}")
