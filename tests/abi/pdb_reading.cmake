# Reading the DLL's PDB and headers: what the link put in, and where a PDB address lies.

# wpl_pdb_modules(<llvm-pdbutil> <pdb> <out>): what the link put into the DLL, as its PDB lists
# it: "library.a(member.o)" for a member of a static library, the file's name for an object.
function(wpl_pdb_modules pdbutil pdb out)
  execute_process(COMMAND ${pdbutil} dump -modules ${pdb} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT dump MATCHES "Mod 0000")
    message(FATAL_ERROR "cannot read the modules of ${pdb}")
  endif()
  # "Mod NNNN | `member`:" then "Obj: `file it came from`:".
  string(REGEX MATCHALL "Mod [0-9]+ \\| `[^`]*`: *\n *Obj: `[^`]*`" pairs "${dump}")
  set(modules "")
  foreach(pair IN LISTS pairs)
    string(REGEX REPLACE "^Mod [0-9]+ \\| `([^`]*)`.*Obj: `([^`]*)`$" "\\1;\\2" parts "${pair}")
    list(GET parts 0 member)
    list(GET parts 1 file)  # empty for what the linker itself adds
    string(REGEX REPLACE ".*[/\\]" "" member "${member}")
    string(REGEX REPLACE ".*[/\\]" "" file "${file}")
    if(file MATCHES "\\.(a|lib)$")
      list(APPEND modules "${file}(${member})")
    else()
      list(APPEND modules "${member}")
    endif()
  endforeach()
  set(${out} "${modules}" PARENT_SCOPE)
endfunction()

# wpl_matching(<out> <list> <regex>): the entries of list that match regex.
function(wpl_matching out entries regex)
  set(found "")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "${regex}")
      list(APPEND found "${entry}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# wpl_section_address(<out> <headers> <section> <offset>): the relative address of a PDB
# address (section number from 1, offset), from llvm-readobj's --sections output.
function(wpl_section_address out headers section offset)
  string(REGEX MATCHALL "VirtualAddress: 0x[0-9A-F]+" starts "${headers}")
  math(EXPR index "${section} - 1")
  list(GET starts ${index} start)
  string(REPLACE "VirtualAddress: " "" start "${start}")
  math(EXPR address "${start} + ${offset}" OUTPUT_FORMAT HEXADECIMAL)
  set(${out} ${address} PARENT_SCOPE)
endfunction()
