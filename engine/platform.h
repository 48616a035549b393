#pragma once
// The plug-in's thin platform layer, each call with POSIX and _WIN32 branches: global memory, the
// file calls behind module files, local time. Built into the plug-in from _INCLUDE/platform.cpp,
// so on Windows they are the system's calls made there. The stand-in engine's own platform calls
// are declared in host/platform.h.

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
// Copies src to dst, replacing dst, with src's mode; non-zero on success. On failure dst is
// as it was.
int Platform_CopyFile(const char* src, const char* dst);
// Replaces dst with src in one step; non-zero on success.
int Platform_ReplaceFile(const char* src, const char* dst);
int Platform_RemoveFile(const char* path);
// Non-zero when a file exists at path and is marked read-only.
int Platform_IsReadOnly(const char* path);
// Non-zero when this user may open the file at path for writing, or nothing is there yet.
int Platform_MayWrite(const char* path);
// A new file beside path, open for writing text: made exclusively under a random name, never
// through a link, with the mode (permission bits) of the file at path when there is one, set
// through its descriptor. Writes its name into name (size bytes); null when none can be made.
std::FILE* Platform_CreateFileBeside(const char* path, char* name, std::size_t size);
// Flushes stream, puts its file on the disk and closes it; non-zero when every step succeeded.
// The stream is closed either way.
int Platform_CommitFile(std::FILE* stream);
// For tests: probe(name, context) runs before each file Platform_CreateFileBeside makes, so a
// test can take the name first; null for none.
void Platform_SetCreateProbe(void (*probe)(const char* name, void* context), void* context);
// For tests: while fail is non-zero, Platform_CommitFile writes what its stream holds and then
// fails, as a disk that fills up would.
void Platform_SetCommitFailure(int fail);
// Writes the path of the file that path finally names, following symbolic links (also to a file
// not made yet), into out (size bytes); zero, with out untouched, when path names nothing and is
// no link, or the result does not fit.
int Platform_ResolvePath(const char* path, char* out, std::size_t size);
