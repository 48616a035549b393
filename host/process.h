#pragma once
// Child processes for the sandbox's parallel runs: a program started with an argument vector
// (never through a shell), its output sent to files, waited for by handle.

#include "../engine/export.h"

extern "C" {
// Starts argv[0] with the null-terminated argv; stdout and stderr go to the two files (created
// or truncated). A handle, or 0 when the program could not be started.
ENGINE_API long long Platform_StartProcess(const char* const* argv, const char* stdout_path,
                                           const char* stderr_path);
// Waits for the process and frees its handle; its exit code, or -1 when it did not exit normally.
ENGINE_API int Platform_WaitProcess(long long handle);
}
