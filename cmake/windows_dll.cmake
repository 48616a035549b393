# How the Windows DLL is made into what an engine team ships: a version resource, a link map,
# and (the shipped tree, linked by lld) its own entry point instead of the C runtime's start-up,
# a PDB named by a CodeView debug entry without a build path, a time stamp that is a hash of the
# build, no COFF symbol table, and the NO_SEH, DEP and ASLR flags. A GCC-linked DLL (the test
# tree's plug-in) keeps its DWARF in <dll>.debug, named by a debug link.

function(wpl_ship_windows_dll target)
  enable_language(RC)
  wpl_source_commit(WPL_COMMIT)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  # In a library of its own: the resource compiler takes none of the C++ options.
  add_library(${target}_version OBJECT ${rc})
  target_link_libraries(${target} PRIVATE ${target}_version)

  get_target_property(dll_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  # The image version in the header: major.minor of the project's.
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  if(WPL_MINGW_LLD)
    wpl_link_shipped_dll(${target} ${dll_dir})
  else()
    wpl_link_dll_with_debug_link(${target} ${dll_dir})
  endif()
endfunction()

# The link names its outputs relative to the build folder (where it runs), so that no build path
# reaches the PDB and a second build elsewhere gives the same bytes.
function(wpl_link_shipped_dll target dll_dir)
  file(RELATIVE_PATH out ${CMAKE_BINARY_DIR} ${dll_dir})
  target_link_options(${target} PRIVATE
    # The entry is DllMain itself: no C runtime start-up (it would register the exception
    # runtime's frames, look up and load GCC's runtime DLL, and allocate under the loader lock),
    # so the DLL may have no static constructors.
    -fuse-ld=lld -nostartfiles -Wl,--entry=_DllMain@12
    # Data imported without a declaration would need the start-up's pseudo-relocation pass.
    -Wl,--disable-runtime-pseudo-reloc
    -Wl,--pdb=${out}/${target}.pdb -Wl,--Xlink=-pdbaltpath:%_PDB% -Wl,--Xlink=-pdbsourcepath:C:/${PROJECT_NAME}
    -Wl,--Xlink=-brepro
    -Wl,--no-seh -Wl,--nxcompat -Wl,--dynamicbase
    # lld-14 takes the image version from here, not from --major/minor-image-version; the
    # system version 4.0 and the base GNU ld gave the DLL (lld's defaults: 6.0, 0x10000000).
    -Wl,--Xlink=-version:${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    "SHELL:-Xlinker --Xlink=-subsystem:console,4.0" -Wl,--Xlink=-osversion:4.0 -Wl,--image-base=0x6d040000
    -Wl,--Map=${out}/${target}.map)
  set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${dll_dir}/${target}.pdb ${dll_dir}/${target}.map)
  # lld keeps the DWARF that members of the C runtime's libraries bring when it writes a PDB:
  # it goes, and with it the string table of its section names (the COFF symbol table's place).
  find_program(WPL_LLVM_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${WPL_LLVM_OBJCOPY} --strip-debug ${target}.dll
    WORKING_DIRECTORY ${dll_dir}
    BYPRODUCTS ${dll_dir}/${target}.pdb ${dll_dir}/${target}.map
    COMMENT "Leaving ${target}.dll its code and the CodeView entry naming ${target}.pdb")
endfunction()

function(wpl_link_dll_with_debug_link target dll_dir)
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp -Wl,-Map=${dll_dir}/${target}.map)
  # The debug information moves to <dll>.debug; the DLL keeps its code and a debug link to it.
  find_program(WPL_OBJCOPY NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-objcopy i686-w64-mingw32-objcopy REQUIRED)
  # objcopy writes the time into a PE header unless SOURCE_DATE_EPOCH fixes it (0, as the link).
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${WPL_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug ${target}.dll ${target}.dll.debug
    COMMAND ${objcopy} --strip-debug --add-gnu-debuglink=${target}.dll.debug ${target}.dll
    WORKING_DIRECTORY ${dll_dir}
    BYPRODUCTS ${dll_dir}/${target}.dll.debug ${dll_dir}/${target}.map
    COMMENT "Moving the debug information of ${target}.dll to ${target}.dll.debug")
endfunction()
