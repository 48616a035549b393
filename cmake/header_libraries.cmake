# The header-only libraries of the sandbox and its tests: nlohmann-json and CLI11 from the
# build machine's packages. Their targets name /usr/include, which a cross build must not search
# (the machine's own C library is there), so a cross build sees only their own folders, linked
# into a folder of the build tree.
find_package(nlohmann_json CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

if(CMAKE_CROSSCOMPILING)
  set(wpl_header_stage ${CMAKE_BINARY_DIR}/header-libraries)
  foreach(entry IN ITEMS "nlohmann_json::nlohmann_json|nlohmann" "CLI11::CLI11|CLI")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 wpl_target)
    list(GET entry 1 wpl_folder)
    get_target_property(wpl_dirs ${wpl_target} INTERFACE_INCLUDE_DIRECTORIES)
    find_path(wpl_found ${wpl_folder} PATHS ${wpl_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT wpl_found)
      message(FATAL_ERROR "${wpl_target}: no ${wpl_folder} folder in ${wpl_dirs}")
    endif()
    file(MAKE_DIRECTORY ${wpl_header_stage})
    if(NOT EXISTS ${wpl_header_stage}/${wpl_folder})
      file(CREATE_LINK ${wpl_found}/${wpl_folder} ${wpl_header_stage}/${wpl_folder} SYMBOLIC)
    endif()
    set_target_properties(${wpl_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${wpl_header_stage})
    unset(wpl_found CACHE)
  endforeach()
endif()
