#pragma once
// The stand-in engine's thin platform layer, each call with POSIX and _WIN32 branches: terminals,
// the program's own path, dynamic libraries, the program's arguments and the sandbox's files.
// No plug-in calls these. Paths are UTF-8; on Windows they are opened through the wide calls.

#include <cstddef>
#include <cstdio>

#include "../engine/export.h"

extern "C" {

// Non-zero when the standard stream (0 input, 1 output, 2 error) is an interactive terminal.
ENGINE_API int Platform_IsTerminal(int stream);
// Writes the running program's own path into out (size bytes); zero when it is not known or
// does not fit.
ENGINE_API int Platform_ProgramPath(char* out, std::size_t size);

// path as the plug-in takes paths, in the system's ANSI code page (on Windows; elsewhere as it
// is), into out; zero when a character of it has no form there or it does not fit.
ENGINE_API int Platform_AnsiPath(const char* path, char* out, std::size_t size);
// The same of an existing folder, or else of its short (8.3) name when that has a form there.
ENGINE_API int Platform_AnsiFolder(const char* folder, char* out, std::size_t size);

// path in UTF-8, as the program holds every path.
ENGINE_API void* Platform_OpenLibrary(const char* path);
ENGINE_API void* Platform_GetSymbol(void* library, const char* name);
ENGINE_API void Platform_CloseLibrary(void* library);
// The last loader error as one line of UTF-8 text, naming the file where the system's text has a
// place for it (never null).
ENGINE_API const char* Platform_LibraryError();

// The program's arguments as UTF-8: on Windows made from the UTF-16 command line (replacing
// *argv with an array that lives as long as the program) and the console set to print UTF-8;
// elsewhere as given. Zero when they cannot be converted.
ENGINE_API int Platform_Utf8Arguments(int* argc, char*** argv);

// Opens the file at path with a C mode ("rb", "wb"); null when it cannot.
ENGINE_API std::FILE* Platform_OpenPath(const char* path, const char* mode);

enum PlatformPathKind { kPathMissing = 0, kPathRegularFile = 1, kPathOther = 2, kPathUnknown = -1 };
// What path names, links followed: nothing, a regular file, something else (a folder, device or
// pipe), or unknown when it cannot be asked (no permission, a name too long).
ENGINE_API int Platform_PathKind(const char* path);
// Non-zero when a and b both exist and are one file (device and inode, volume and file id).
ENGINE_API int Platform_SameFile(const char* a, const char* b);
// Non-zero when this user may open the file at path for writing, or nothing is there.
ENGINE_API int Platform_MayWritePath(const char* path);

// A new file beside path, open for writing bytes: made exclusively under a random name, never
// through a link, with the mode of the file at path when there is one, set through its
// descriptor. Writes its name into name (size bytes); null when none can be made.
ENGINE_API std::FILE* Platform_CreateOutputBeside(const char* path, char* name, std::size_t size);
// Flushes stream, puts its file on the disk and closes it; non-zero when every step succeeded.
// The stream is closed either way.
ENGINE_API int Platform_FinishOutput(std::FILE* stream);
// Renames src over dst in one step (dst replaced if it exists); non-zero on success.
ENGINE_API int Platform_MoveOver(const char* src, const char* dst);
ENGINE_API int Platform_DeletePath(const char* path);
// For tests: probe(name, context) runs before each file Platform_CreateOutputBeside makes, so a
// test can take the name first; null for none.
ENGINE_API void Platform_SetOutputProbe(void (*probe)(const char* name, void* context), void* context);
// For tests: while fail is non-zero, Platform_FinishOutput writes what its stream holds and then
// fails, as a disk that fills up would.
ENGINE_API void Platform_SetOutputFailure(int fail);
}
