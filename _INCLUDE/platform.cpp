// The plug-in's own platform calls: global memory for tracked blocks and the file calls and
// local time behind module files. On Windows these are the system's calls, made here.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "../engine/platform.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
bool g_time_fixed = false;
PlatformTime g_fixed_time{};

#if !defined(_WIN32)
// Writes all of size bytes, retrying short writes.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}
#endif
}  // namespace

void Platform_SetFixedLocalTime(const PlatformTime* time) {
  g_time_fixed = time != nullptr;
  if (time != nullptr) g_fixed_time = *time;
}

void* Platform_GlobalAlloc(std::size_t bytes) {
#if defined(_WIN32)
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (handle == nullptr) return nullptr;
  void* block = GlobalLock(handle);
  if (block == nullptr) GlobalFree(handle);
  return block;
#else
  return std::calloc(1, bytes);
#endif
}

void Platform_GlobalFree(void* block) {
  if (block == nullptr) return;
#if defined(_WIN32)
  HGLOBAL handle = GlobalHandle(block);
  if (handle == nullptr) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
#else
  std::free(block);
#endif
}

int Platform_PathExists(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
#else
  struct stat info;
  return stat(path, &info) == 0 ? 1 : 0;
#endif
}

void Platform_GetLocalTime(PlatformTime* out) {
  if (out == nullptr) return;
  if (g_time_fixed) {
    *out = g_fixed_time;
    return;
  }
#if defined(_WIN32)
  SYSTEMTIME now;
  GetLocalTime(&now);
  *out = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
#else
  const std::time_t seconds = std::time(nullptr);
  std::tm now{};
  localtime_r(&seconds, &now);
  *out = {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
#endif
}

int Platform_CopyFile(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr) return 0;
#if defined(_WIN32)
  return CopyFileA(src, dst, FALSE) ? 1 : 0;
#else
  const int in = open(src, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  const int out = open(dst, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    close(in);
    return 0;
  }
  bool ok = true;
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof(buffer));
    if (got == 0) break;
    if (got < 0 || !WriteAll(out, buffer, static_cast<std::size_t>(got))) {
      ok = false;
      break;
    }
  }
  close(in);
  if (close(out) != 0) ok = false;
  return ok ? 1 : 0;
#endif
}

int Platform_ReplaceFile(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr) return 0;
#if defined(_WIN32)
  return MoveFileExA(src, dst, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
#else
  return std::rename(src, dst) == 0 ? 1 : 0;
#endif
}

int Platform_RemoveFile(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  return DeleteFileA(path) ? 1 : 0;
#else
  return unlink(path) == 0 ? 1 : 0;
#endif
}

int Platform_IsReadOnly(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 1 : 0;
#else
  // The mode bits, not access(): the super-user may write anything, but a file marked
  // read-only is still meant to be kept.
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 1 : 0;
#endif
}

int Platform_ResolvePath(const char* path, char* out, std::size_t size) {
  if (path == nullptr || out == nullptr || size == 0) return 0;
#if defined(_WIN32)
  return 0;  // module files are not reached through links there
#else
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return 0;
  const std::size_t length = std::strlen(resolved);
  const bool fits = length < size;
  if (fits) std::memcpy(out, resolved, length + 1);
  std::free(resolved);
  return fits ? 1 : 0;
#endif
}
