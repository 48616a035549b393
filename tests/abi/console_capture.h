#pragma once
// Reading files, and capturing what the engine library prints on the console (the process's
// standard output), with the C runtime's descriptor calls.

#include "system_calls.h"

inline char g_captured[16384];
inline int g_saved_stdout = -1;
inline constexpr const char* kConsoleFile = "abi_console.txt";

// A whole file as text into out (size bytes); its length, or -1 when it cannot be opened.
inline int ReadFile(const char* path, char* out, int size) {
  const int fd = _open(path, kOpenRead | kOpenBinary);
  if (fd < 0) return -1;
  int used = 0;
  for (int got; used < size - 1 && (got = _read(fd, out + used, size - 1 - used)) > 0;) used += got;
  _close(fd);
  out[used] = '\0';
  return used;
}

// From here on the process's standard output, where the engine library prints, goes to a file.
inline void BeginCapture() {
  fflush(nullptr);
  const int fd =
      _open(kConsoleFile, kOpenWrite | kOpenCreate | kOpenTruncate | kOpenBinary, kPermitReadWrite);
  g_saved_stdout = _dup(1);
  _dup2(fd, 1);
  _close(fd);
}

// The text printed since BeginCapture, without the carriage returns a text-mode stream adds.
inline const char* EndCapture() {
  fflush(nullptr);
  _dup2(g_saved_stdout, 1);
  _close(g_saved_stdout);
  const int size = ReadFile(kConsoleFile, g_captured, sizeof(g_captured));
  int kept = 0;
  for (int i = 0; i < size; ++i) {
    if (g_captured[i] != '\r') g_captured[kept++] = g_captured[i];
  }
  g_captured[kept] = '\0';
  DeleteFileA(kConsoleFile);
  return g_captured;
}
