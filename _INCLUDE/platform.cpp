// The plug-in's own platform calls: global memory for tracked blocks and the file calls and
// local time behind module files (a file written beside its target is beside's). On Windows these are the
// system's calls, made here. Paths are built in fixed buffers, never on the C++ heap, so no call here can
// throw.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "../beside/beside.h"
#include "../engine/platform.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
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
constexpr std::size_t kPathSize = beside::kPathSize;  // PATH_MAX: no longer path can be opened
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
  // Links are followed one by one, so a link to a file not made yet resolves to that file.
  constexpr int kMaxLinks = 40;
  char current[kPathSize];
  if (std::strlen(path) >= sizeof(current)) return 0;
  std::strcpy(current, path);
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (char* resolved = realpath(current, nullptr)) {
      const bool fits = std::strlen(resolved) < sizeof(current);
      if (fits) std::strcpy(current, resolved);
      std::free(resolved);
      if (!fits) return 0;
      break;
    }
    struct stat info;
    if (lstat(current, &info) != 0 || !S_ISLNK(info.st_mode)) {
      if (hops == 0) return 0;  // names nothing, and no link leads anywhere
      break;
    }
    char target[kPathSize];
    const ssize_t length = readlink(current, target, sizeof(target));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(target)) return 0;
    target[length] = '\0';
    // A relative target is read from the link's folder.
    char* slash = std::strrchr(current, '/');
    if (target[0] == '/' || slash == nullptr) {
      std::memcpy(current, target, static_cast<std::size_t>(length) + 1);
    } else {
      const std::size_t folder = static_cast<std::size_t>(slash - current) + 1;
      if (folder + static_cast<std::size_t>(length) >= sizeof(current)) return 0;
      std::memcpy(current + folder, target, static_cast<std::size_t>(length) + 1);
    }
    if (hops == kMaxLinks) return 0;  // a loop of links
  }
  const std::size_t length = std::strlen(current);
  if (length >= size) return 0;
  std::memcpy(out, current, length + 1);
  return 1;
#endif
}
