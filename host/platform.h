#pragma once
// The stand-in engine's thin platform layer, each call with POSIX and _WIN32 branches: terminals,
// the program's own path, dynamic libraries. No plug-in calls these.

#include <cstddef>

#include "../engine/export.h"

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
