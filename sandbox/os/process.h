#pragma once
// Child processes for the sandbox's parallel runs: a program started with an argument vector
// (never through a shell), given its own standard streams and no other handle of the caller's,
// waited for or ended by handle; on Ctrl-C or SIGTERM, once asked, every child is ended by its id.

#include <cstddef>

extern "C" {
// Starts argv[0] with the null-terminated argv; stdout and stderr go to the two files (created
// or truncated). A handle, or 0 when the program could not be started.
long long Platform_StartProcess(const char* const* argv, const char* stdout_path, const char* stderr_path);
// Starts argv[0] reading its stdin from a pipe the caller writes to (*input) and writing its
// stdout into a pipe the caller reads (*output); stderr is appended to the file stderr_path,
// made if missing with mode 0600. A handle, or 0 when it could not be started (no pipe is left).
long long Platform_StartPiped(const char* const* argv, const char* stderr_path, long long* input,
                              long long* output);
// Ends the process at once; it still has to be waited for. Harmless once it was waited for.
void Platform_EndProcess(long long handle);
// Waits for the process and frees its handle; its exit code, or -1 when it did not exit normally.
int Platform_WaitProcess(long long handle);

// The program's own standard input (0) or output (1) as a pipe for the two calls below, bytes
// as they are (no line-end translation).
long long Platform_StandardPipe(int stream);
// Writes all size bytes; zero when the other end is gone or the write failed (never a signal).
int Platform_WritePipe(long long pipe, const char* data, std::size_t size);
// Reads up to size bytes: the number read, 0 at the end of the stream, -1 on an error.
long long Platform_ReadPipe(long long pipe, char* data, std::size_t size);
void Platform_ClosePipe(long long pipe);

// on non-zero: from now on Ctrl-C and SIGTERM end every child started by the calls above and
// are kept instead of ending this program; zero: as before. The caller cleans up and then calls
// Platform_EndAsInterrupted.
void Platform_EndChildrenOnInterrupt(int on);
// Non-zero once Ctrl-C or SIGTERM came since the last Platform_EndChildrenOnInterrupt(1).
int Platform_Interrupted(void);
// Ends this program as the interruption that came would have.
void Platform_EndAsInterrupted(void);

// This process's id, and whether a process of that id is running (this user's or another's).
long long Platform_ProcessId(void);
int Platform_ProcessAlive(long long id);
// Non-zero when path is a folder of this user's, itself and not a link to one (on Windows: a
// folder that is no reparse point, which the user's own temporary folder holds).
int Platform_OwnFolder(const char* path);

// Makes the folder readable and writable by this user only (0700 on POSIX); zero when it cannot
// be made or already exists.
int Platform_MakePrivateFolder(const char* path);
}
