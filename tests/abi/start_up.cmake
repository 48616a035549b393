# Checks that loading and unloading the DLL runs only its own entry: the entry point is DllMain;
# the link took none of the C runtime's start-up (the DLL start-up object, GCC's crtbegin/crtend
# and the frame registration they do, the constructor and exit lists, the TLS and
# pseudo-relocation support); and no object of the plug-in has a static constructor, destructor
# or thread-local variable (with no start-up, nothing would run them).
# cmake -DOBJDUMP=<objdump> -DREADOBJ=<llvm-readobj> -DPDBUTIL=<llvm-pdbutil> -DDLL=<wp_laser.dll>
#       -DPDB=<wp_laser.pdb> -DOBJECTS=<a;b;...> -P start_up.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pdb_reading.cmake)

set(errors "")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${OBJDUMP} -h ${object} OUTPUT_VARIABLE sections RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the sections of ${object}")
  endif()
  get_filename_component(name ${object} NAME)
  string(REGEX MATCHALL "\n +[0-9]+ (\\.ctors|\\.dtors|\\.init_array|\\.fini_array|\\.CRT\\$X[A-Z]*|\\.tls)[^ ]*" found "${sections}")
  foreach(section IN LISTS found)
    string(REGEX REPLACE "\n +[0-9]+ " "" section "${section}")
    list(APPEND errors "${name} has ${section}")
  endforeach()
endforeach()

wpl_pdb_modules(${PDBUTIL} ${PDB} modules)
set(start_up
    "^(dllcrt[12]|crt[12]|crtbegin|crtend)\\.o$"
    "^libmingw32\\.a\\(.*(crtdll|dllcrt|gccmain|natstart|tlssup|tlsthrd|tlsmcrt|pseudo-reloc|cinitexe|mingw_helpers|atonexit|dll_argv)\\.o\\)$"
    "^libmingwex\\.a\\(.*dllentry\\.o\\)$" "^libmsvcrt\\.a\\(.*onexit_table\\.o\\)$" "^libgcc\\.a\\(_ctors\\.o\\)$")
foreach(regex IN LISTS start_up)
  wpl_matching(found "${modules}" "${regex}")
  foreach(module IN LISTS found)
    list(APPEND errors "the C runtime's start-up is linked: ${module}")
  endforeach()
endforeach()

# The entry point's address is DllMain's (a public symbol of the PDB: section and offset).
execute_process(COMMAND ${READOBJ} --file-headers --sections ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
execute_process(COMMAND ${PDBUTIL} dump -publics ${PDB} OUTPUT_VARIABLE publics)
if(NOT status EQUAL 0 OR NOT headers MATCHES "AddressOfEntryPoint: (0x[0-9A-F]+)")
  message(FATAL_ERROR "cannot read the headers of ${DLL}")
endif()
set(entry ${CMAKE_MATCH_1})
if(NOT publics MATCHES "`_DllMain@12`\n +flags = function, addr = ([0-9]+):([0-9]+)")
  list(APPEND errors "no DllMain among the PDB's public symbols")
else()
  wpl_section_address(dll_main "${headers}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  math(EXPR entry "${entry}" OUTPUT_FORMAT HEXADECIMAL)
  if(NOT entry STREQUAL dll_main)
    list(APPEND errors "the entry point ${entry} is not DllMain (${dll_main})")
  endif()
endif()

if(errors)
  string(REPLACE ";" "\n  " errors "${errors}")
  message(FATAL_ERROR "${DLL}:\n  ${errors}")
endif()
list(LENGTH OBJECTS count)
message(STATUS "${DLL}: DllMain is the entry; no C runtime start-up; ${count} objects without static constructors")
