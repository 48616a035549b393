# Checks that no C++ exception can start in, or pass through, the plug-in's own code: its
# objects (every engine-facing entry is in them) are built without exceptions and call nothing
# that throws. Any of these names among an object's symbols is a way an exception could reach
# the engine: the throw and catch runtime, the unwinder's resume, a personality routine (a
# frame with landing pads), the library's throwing helpers, the throwing operator new.
# With a PDB, also what the link took from the C++ and compiler runtime libraries: none of the
# C++ library's exception runtime (throw, catch, emergency pool, personality, terminate and
# unexpected handlers, the verbose terminate handler and the demangler it calls, the throwing
# operator new and bad_alloc), none of GCC's unwinder or thread-local emulation, and no thread
# primitives (the exception runtime's locks).
# cmake -DNM=<nm> -DOBJECTS=<a;b;...> [-DPDBUTIL=<llvm-pdbutil> -DPDB=<wp_laser.pdb>]
#       -P no_exceptions.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pdb_reading.cmake)

set(forbidden
    "__cxa_throw" "__cxa_rethrow" "__cxa_allocate_exception" "__cxa_begin_catch" "__cxa_end_catch"
    "_Unwind_Resume" "_Unwind_RaiseException" "__gxx_personality_" "std::__throw_"
    "operator new(unsigned int)" "operator new[](unsigned int)" "operator new(unsigned long)"
    "operator new[](unsigned long)")
set(errors "")
list(LENGTH OBJECTS count)
if(count EQUAL 0)
  message(FATAL_ERROR "no objects given")
endif()
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} -C ${object} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot list the symbols of ${object}")
  endif()
  get_filename_component(name ${object} NAME)
  foreach(symbol IN LISTS forbidden)
    string(FIND "${symbols}" "${symbol}" at)
    if(at GREATER -1)
      list(APPEND errors "${name}: ${symbol}")
    endif()
  endforeach()
endforeach()
if(errors)
  string(REPLACE ";" "\n  " errors "${errors}")
  message(FATAL_ERROR "exception paths in the plug-in's code:\n  ${errors}")
endif()
message(STATUS "${count} objects of the plug-in: no exception machinery")

if(PDB)
  wpl_pdb_modules(${PDBUTIL} ${PDB} modules)
  set(exception_runtime
      "^libstdc\\+\\+\\.a\\((eh_[a-z_]+|vterminate|cp-demangle|new_op|new_opv|new_opnt|new_opvnt|bad_alloc|guard|functexcept)\\.o\\)$"
      "^libsupc\\+\\+\\.a\\(" "^libgcc_eh\\.a\\(" "^libgcc\\.a\\((emutls|gthr-win32|unwind-[a-z0-9-]+)\\.o\\)$"
      "^libwinpthread\\.a\\(")
  set(linked "")
  foreach(regex IN LISTS exception_runtime)
    wpl_matching(found "${modules}" "${regex}")
    list(APPEND linked ${found})
  endforeach()
  if(linked)
    string(REPLACE ";" "\n  " linked "${linked}")
    message(FATAL_ERROR "${PDB}: the DLL links the exception runtime:\n  ${linked}")
  endif()
  wpl_matching(runtime "${modules}" "^lib(stdc\\+\\+|supc\\+\\+|gcc)\\.a\\(")
  string(REPLACE ";" " " runtime "${runtime}")
  message(STATUS "the DLL's members of the C++ and compiler runtime libraries: ${runtime}")
endif()
