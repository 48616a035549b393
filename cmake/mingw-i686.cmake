# Cross build for 32-bit Windows against Debian's MinGW-w64 (its headers, C runtime and GCC's
# C++ library). The shipped tree (WPL_MINGW_THREADS=win32, the default) is compiled by clang for
# the MinGW target, its plug-in linked by lld: the same binary interface as GCC's, and a PDB an
# engine team's debugger reads. Its C++ library is the win32 thread model's, which starts no
# thread library. The test tree (WPL_MINGW_THREADS=posix: its sandbox uses std::thread) is
# compiled by GCC's posix compilers.
if(NOT DEFINED WPL_MINGW_THREADS)
  set(WPL_MINGW_THREADS win32)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# SSE arithmetic, not x87, so floats round as on the 64-bit builds.
set(wpl_float "-msse2 -mfpmath=sse")

if(WPL_MINGW_THREADS STREQUAL "win32")
  set(CMAKE_C_COMPILER clang-14)
  set(CMAKE_CXX_COMPILER clang++-14)
  set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
  set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
  # GCC's folder of the win32 thread model: its C++ headers (which clang-14 does not find by
  # itself) and its libraries (libstdc++, libgcc).
  execute_process(COMMAND i686-w64-mingw32-gcc-win32 -print-libgcc-file-name
                  OUTPUT_VARIABLE wpl_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE wpl_status)
  if(NOT wpl_status EQUAL 0)
    message(FATAL_ERROR "i686-w64-mingw32-gcc-win32 not found (g++-mingw-w64-i686-win32)")
  endif()
  get_filename_component(wpl_gcc_dir ${wpl_libgcc} DIRECTORY)
  set(wpl_cxx_headers "-nostdinc++ -isystem ${wpl_gcc_dir}/include/c++")
  string(APPEND wpl_cxx_headers " -isystem ${wpl_gcc_dir}/include/c++/i686-w64-mingw32")
  string(APPEND wpl_cxx_headers " -isystem ${wpl_gcc_dir}/include/c++/backward")
  # The sysroot keeps the build machine's /usr/include out of the search.
  set(wpl_sysroot "--sysroot=${CMAKE_FIND_ROOT_PATH}")
  set(CMAKE_C_FLAGS_INIT "${wpl_sysroot} ${wpl_float}")
  set(CMAKE_CXX_FLAGS_INIT "${wpl_sysroot} ${wpl_cxx_headers} ${wpl_float}")
  # Linked by binutils' ld like the test tree; the plug-in alone by lld (windows_dll.cmake), whose
  # 14th version decorates the targets of forwarded exports (the engine's libraries here).
  foreach(kind IN ITEMS EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "${wpl_sysroot} -L${wpl_gcc_dir} -Wno-unused-command-line-argument")
  endforeach()
  set(WPL_MINGW_LLD ON)
else()
  set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-${WPL_MINGW_THREADS})
  set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${WPL_MINGW_THREADS})
  set(CMAKE_C_FLAGS_INIT "${wpl_float}")
  set(CMAKE_CXX_FLAGS_INIT "${wpl_float}")
  set(WPL_MINGW_LLD OFF)
endif()
