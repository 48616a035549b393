#pragma once
// The thin platform layer, each call with POSIX and _WIN32 branches. The plug-in's own calls
// (global memory, the file calls behind module files, local time) are built into the plug-in
// from _INCLUDE/platform.cpp, so on Windows they are the system's calls made there; the
// stand-in engine's (terminals, its own path, dynamic libraries) are host/platform.cpp's.

#include <cstddef>

#include "export.h"

struct PlatformTime {
  int year;
  int month;  // 1..12
  int day;    // 1..31
  int hour;
  int minute;
  int second;
};

// ---- the plug-in's calls ------------------------------------------------------------------
// Zero-filled, moveable global memory, locked to an address; null on failure.
void* Platform_GlobalAlloc(std::size_t bytes);
// Unlocks and frees a block from Platform_GlobalAlloc; null is ignored.
void Platform_GlobalFree(void* block);

// Attribute query: non-zero when something exists at path.
int Platform_PathExists(const char* path);
void Platform_GetLocalTime(PlatformTime* out);
// Fixes what Platform_GetLocalTime answers in this module, for tests; null returns to the clock.
void Platform_SetFixedLocalTime(const PlatformTime* time);
// Copies src to dst, replacing dst; non-zero on success.
int Platform_CopyFile(const char* src, const char* dst);
// Replaces dst with src in one step; non-zero on success.
int Platform_ReplaceFile(const char* src, const char* dst);
int Platform_RemoveFile(const char* path);
// Non-zero when a file exists at path and is marked read-only.
int Platform_IsReadOnly(const char* path);
// Writes the path of the file that path finally names, following symbolic links, into out
// (size bytes); zero, with out untouched, when it names nothing yet or the result does not fit.
int Platform_ResolvePath(const char* path, char* out, std::size_t size);

// ---- the stand-in engine's calls -----------------------------------------------------------
extern "C" {

// Non-zero when the standard stream (0 input, 1 output, 2 error) is an interactive terminal.
ENGINE_API int Platform_IsTerminal(int stream);
// Writes the running program's own path into out (size bytes); zero when it is not known or
// does not fit.
ENGINE_API int Platform_ProgramPath(char* out, std::size_t size);

ENGINE_API void* Platform_OpenLibrary(const char* path);
ENGINE_API void* Platform_GetSymbol(void* library, const char* name);
ENGINE_API void Platform_CloseLibrary(void* library);
// The last loader error as text (never null).
ENGINE_API const char* Platform_LibraryError();
}
