#pragma once
// The stand-in engine's thin platform layer, each call with POSIX and _WIN32 branches: terminals,
// the program's own path, dynamic libraries and the program's arguments. No plug-in calls these.
// Paths are UTF-8; on Windows they are opened through the wide calls.

#include <cstddef>

#include "../engine/export.h"

extern "C" {

// Non-zero when the standard stream (0 input, 1 output, 2 error) is an interactive terminal.
ENGINE_API int Platform_IsTerminal(int stream);
// Writes the running program's own path into out (size bytes); zero when it is not known or
// does not fit.
ENGINE_API int Platform_ProgramPath(char* out, std::size_t size);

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
}
