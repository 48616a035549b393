#pragma once
// The plug-in's thin platform layer, each call with POSIX and _WIN32 branches: global memory, the
// file calls behind module files, local time. Built into the plug-in from _INCLUDE/platform.cpp,
// so on Windows they are the system's calls made there; a file written beside its target and
// renamed over it is beside/beside.h's. The stand-in engine's own platform calls are declared in
// host/platform.h.

#include <cstddef>
#include <cstdio>

struct PlatformTime {
  int year;
  int month;  // 1..12
  int day;    // 1..31
  int hour;
  int minute;
  int second;
};

// Zero-filled, moveable global memory, locked to an address; null on failure.
void* Platform_GlobalAlloc(std::size_t bytes);
// Unlocks and frees a block from Platform_GlobalAlloc; null is ignored.
void Platform_GlobalFree(void* block);

// Attribute query: non-zero when something exists at path.
int Platform_PathExists(const char* path);
void Platform_GetLocalTime(PlatformTime* out);
// Fixes what Platform_GetLocalTime answers in this module, for tests; null returns to the clock.
void Platform_SetFixedLocalTime(const PlatformTime* time);
// Non-zero when a file exists at path and is marked read-only.
int Platform_IsReadOnly(const char* path);
// Writes the path of the file that path finally names, following symbolic links (also to a file
// not made yet), into out (size bytes); zero, with out untouched, when path names nothing and is
// no link, or the result does not fit.
int Platform_ResolvePath(const char* path, char* out, std::size_t size);
