// The plug-in's own platform calls: global memory for tracked blocks and the file calls and
// local time behind module files. On Windows these are the system's calls, made here. Paths
// are built in fixed buffers, never on the C++ heap, so no call here can throw.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "../engine/platform.h"
#include "../engine/random_name.h"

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
void (*g_create_probe)(const char*, void*) = nullptr;
void* g_create_probe_context = nullptr;
bool g_commit_fails = false;

// The exclusive create is what makes a name someone else took harmless: a name need only be
// hard to guess ahead and unlikely to meet another writer's.
constexpr int kNameAttempts = 100;
// Path, a dot and random letters or digits, as the backup copy's name.
bool RandomNameBeside(const char* path, char* out, std::size_t size) {
#if defined(_WIN32)
  const std::uint64_t process = GetCurrentProcessId();
#else
  const auto process = static_cast<std::uint64_t>(getpid());
#endif
  return random_name::Beside(path, process, out, size);
}

#if !defined(_WIN32)
constexpr std::size_t kPathSize = 4096;  // PATH_MAX: no longer path can be opened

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

// The copy is made under a temporary name beside dst and renamed over it only when complete,
// so a source that cannot be read to its end changes nothing.
int Platform_CopyFile(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr) return 0;
#if defined(_WIN32)
  // A short unique name in dst's folder, so the temporary fits within MAX_PATH wherever dst does.
  char folder[MAX_PATH];
  const char* slash = std::strrchr(dst, '\\');
  if (const char* forward = std::strrchr(dst, '/');
      forward != nullptr && (slash == nullptr || forward > slash)) {
    slash = forward;
  }
  const std::size_t folder_length = slash != nullptr ? static_cast<std::size_t>(slash - dst) + 1 : 0;
  if (folder_length >= sizeof(folder)) return 0;
  if (folder_length == 0) {
    std::strcpy(folder, ".");
  } else {
    std::memcpy(folder, dst, folder_length);
    folder[folder_length] = '\0';
  }
  char temp[MAX_PATH];
  if (GetTempFileNameA(folder, "cpy", 0, temp) == 0) return 0;
  if (!CopyFileA(src, temp, FALSE) || !MoveFileExA(temp, dst, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp);
    return 0;
  }
  return 1;
#else
  const int in = open(src, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  struct stat info;
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return 0;
  }
  char temp[kPathSize];
  const int length = std::snprintf(temp, sizeof(temp), "%s.XXXXXX", dst);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof(temp)) {
    close(in);
    return 0;
  }
  const int out = mkostemp(temp, O_CLOEXEC);
  if (out < 0) {
    close(in);
    return 0;
  }
  bool ok = fchmod(out, info.st_mode & 07777) == 0;
  char buffer[16384];
  while (ok) {
    const ssize_t got = read(in, buffer, sizeof(buffer));
    if (got == 0) break;
    ok = got > 0 && WriteAll(out, buffer, static_cast<std::size_t>(got));
  }
  close(in);
  if (close(out) != 0) ok = false;
  if (ok) ok = std::rename(temp, dst) == 0;
  if (!ok) unlink(temp);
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

int Platform_MayWrite(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 0;
  return (attributes & FILE_ATTRIBUTE_READONLY) == 0 ? 1 : 0;
#else
  struct stat info;
  if (stat(path, &info) != 0) return errno == ENOENT ? 1 : 0;
  return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 ? 1 : 0;  // as the effective user
#endif
}

void Platform_SetCreateProbe(void (*probe)(const char* name, void* context), void* context) {
  g_create_probe = probe;
  g_create_probe_context = context;
}

void Platform_SetCommitFailure(int fail) {
  g_commit_fails = fail != 0;
}

std::FILE* Platform_CreateFileBeside(const char* path, char* name, std::size_t size) {
  if (path == nullptr || name == nullptr || size == 0) return nullptr;
#if !defined(_WIN32)
  struct stat info;
  const bool has_mode = stat(path, &info) == 0;
  if (!has_mode && errno != ENOENT) return nullptr;
#endif
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The name is made in place in the caller's buffer, which holds it on success.
    if (!RandomNameBeside(path, name, size)) return nullptr;
    if (g_create_probe != nullptr) g_create_probe(name, g_create_probe_context);
#if defined(_WIN32)
    // A reparse point (a link) already at the name makes CREATE_NEW fail like any other file.
    HANDLE handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return nullptr;
    }
    // A replaced file's attributes are its read-only bit, which Save already refuses.
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_TEXT);
    if (fd < 0) CloseHandle(handle);
    std::FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "wt");
    if (stream == nullptr) {
      if (fd >= 0) _close(fd);
      DeleteFileA(name);
      return nullptr;
    }
#else
    // O_EXCL with O_CREAT fails on a link at the name instead of following it.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    const bool moded = !has_mode || fchmod(fd, info.st_mode & 07777) == 0;
    std::FILE* stream = moded ? fdopen(fd, "w") : nullptr;
    if (stream == nullptr) {
      close(fd);
      unlink(name);
      return nullptr;
    }
#endif
    return stream;
  }
  return nullptr;
}

int Platform_CommitFile(std::FILE* stream) {
  if (stream == nullptr) return 0;
  bool ok = std::fflush(stream) == 0 && !g_commit_fails;
#if defined(_WIN32)
  ok = ok && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
#else
  ok = ok && fsync(fileno(stream)) == 0;
#endif
  return std::fclose(stream) == 0 && ok ? 1 : 0;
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
