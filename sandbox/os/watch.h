#pragma once
// Waiting for files to change, for the sandbox's --watch: the system's change notification
// (inotify on Linux, directory change notifications on Windows), and Ctrl-C as a clean stop.


extern "C" {
// From now on Ctrl-C does not end the process: it makes Platform_WaitForChange return 0.
void Platform_CatchInterrupt();
// Starts watching the count files: changes from now on are seen by the next wait. A handle,
// or 0 when they cannot be watched.
long long Platform_WatchFiles(const char* const* paths, int count);
// Waits until a watched file is written, replaced or created, then for the writes to settle.
// 1 changed, 0 interrupted (Ctrl-C), -1 failed.
int Platform_WaitForChange(long long watch);
void Platform_CloseWatch(long long watch);
}
