// The path calls beside a draft: wide names on Windows, write permission, rename and remove.

#include <cerrno>

#include "beside.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace beside {

bool WidePath(const char* path, Names names, wchar_t* out, std::size_t size) {
#if defined(_WIN32)
  if (path == nullptr || out == nullptr || size == 0 || path[0] == '\0') return false;
  const UINT page = names == Names::kAnsi ? CP_ACP : CP_UTF8;
  // The length of -1 converts the terminator too, so a path of 10 wide characters needs size 11; a
  // result of 0 means failure, a buffer too small included.
  const int length = MultiByteToWideChar(page, 0, path, -1, out, static_cast<int>(size));
  return length > 0;
#else
  (void)path, (void)names, (void)out, (void)size;
  return false;
#endif
}

bool MayWrite(const char* path, Names names) {
  if (path == nullptr) return false;
#if defined(_WIN32)
  wchar_t wide[kNameSize];
  if (!WidePath(path, names, wide, kNameSize)) return false;
  const DWORD attributes = GetFileAttributesW(wide);
  // A missing folder gives ERROR_PATH_NOT_FOUND instead, and so answers false.
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  return (attributes & FILE_ATTRIBUTE_READONLY) == 0;
#else
  (void)names;
  struct stat info;
  // stat follows links, so a link whose target does not exist counts as nothing there.
  if (stat(path, &info) != 0) return errno == ENOENT;
  return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;  // as the effective user
#endif
}

bool Replace(const char* from, const char* to, Names names) {
  if (from == nullptr || to == nullptr) return false;
#if defined(_WIN32)
  wchar_t wide_from[kNameSize];
  wchar_t wide_to[kNameSize];
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy, which
  // would not be one step.
  return WidePath(from, names, wide_from, kNameSize) && WidePath(to, names, wide_to, kNameSize) &&
         MoveFileExW(wide_from, wide_to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  (void)names;
  // rename works only within one file system, which a draft in its target's folder normally
  // satisfies.
  return std::rename(from, to) == 0;
#endif
}

bool Remove(const char* path, Names names) {
  if (path == nullptr) return false;
#if defined(_WIN32)
  wchar_t wide[kNameSize];
  // Discard closes the stream first: CreateNamed opens the file with no sharing, so deleting it
  // while open would fail.
  return WidePath(path, names, wide, kNameSize) && DeleteFileW(wide) != 0;
#else
  (void)names;
  return unlink(path) == 0;
#endif
}

}  // namespace beside
