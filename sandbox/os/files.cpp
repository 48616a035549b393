// The sandbox's file calls: what a path names, one file under two paths, write permission and the
// plug-in's form of a path.

#include "os/files.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "../../beside/beside.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
// A UTF-8 text as UTF-16; empty when it is empty or cannot be converted.
std::wstring Wide(const char* text) {
  std::wstring wide(beside::kNameSize, L'\0');
  if (!beside::WidePath(text, beside::Names::kUtf8, wide.data(), wide.size())) return {};
  wide.resize(std::wcslen(wide.c_str()));
  return wide;
}

// wide in the ANSI code page, the form narrow calls take names in, into out; false when a
// character has no form there (a best fit is no form: it would name another file) or it does not
// fit in size bytes.
bool AnsiForm(const std::wstring& wide, char* out, std::size_t size) {
  // A UTF-8 code page has a form for every character, and takes no fallback flags.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  const int length =
      WideCharToMultiByte(CP_ACP, flags, wide.c_str(), -1, nullptr, 0, nullptr, utf8 ? nullptr : &lossy);
  if (length <= 0 || lossy || static_cast<std::size_t>(length) > size) return false;
  WideCharToMultiByte(CP_ACP, flags, wide.c_str(), -1, out, length, nullptr, nullptr);
  // Read back, so a name is handed on only when it names this file.
  const int back = MultiByteToWideChar(CP_ACP, 0, out, -1, nullptr, 0);
  if (back <= 0) return false;
  std::wstring read(static_cast<std::size_t>(back), L'\0');
  MultiByteToWideChar(CP_ACP, 0, out, -1, read.data(), back);
  read.resize(static_cast<std::size_t>(back - 1));
  return read == wide;
}

// The file at path opened for asking only (folders too); INVALID_HANDLE_VALUE when it cannot.
HANDLE OpenForQuery(const char* path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return INVALID_HANDLE_VALUE;
  return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
#endif

}  // namespace

int Platform_AnsiPath(const char* path, char* out, std::size_t size) {
  if (path == nullptr || out == nullptr || size == 0) return 0;
#if defined(_WIN32)
  const std::wstring wide = Wide(path);
  return !wide.empty() && AnsiForm(wide, out, size) ? 1 : 0;
#else
  const std::size_t length = std::strlen(path);
  if (length >= size) return 0;
  std::memcpy(out, path, length + 1);
  return 1;
#endif
}

int Platform_AnsiFolder(const char* folder, char* out, std::size_t size) {
  if (Platform_AnsiPath(folder, out, size) != 0) return 1;
#if defined(_WIN32)
  const std::wstring wide = Wide(folder);
  if (wide.empty()) return 0;
  const DWORD length = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (length == 0) return 0;
  std::wstring short_form(length, L'\0');
  const DWORD written = GetShortPathNameW(wide.c_str(), short_form.data(), length);
  if (written == 0 || written >= length) return 0;
  short_form.resize(written);
  return AnsiForm(short_form, out, size) ? 1 : 0;
#else
  return 0;
#endif
}

std::FILE* Platform_OpenPath(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
#if defined(_WIN32)
  const std::wstring wide = Wide(path);
  return wide.empty() ? nullptr : _wfopen(wide.c_str(), Wide(mode).c_str());
#else
  return std::fopen(path, mode);
#endif
}

int Platform_PathKind(const char* path) {
  if (path == nullptr || path[0] == '\0') return kPathUnknown;
#if defined(_WIN32)
  HANDLE handle = OpenForQuery(path);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kPathMissing : kPathUnknown;
  }
  // A device (NUL, CON, a pipe) is no disk file; a folder is one with the folder attribute.
  BY_HANDLE_FILE_INFORMATION info;
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  const bool folder = disk && GetFileInformationByHandle(handle, &info) != 0 &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(handle);
  return disk && !folder ? kPathRegularFile : kPathOther;
#else
  struct stat info;
  if (stat(path, &info) != 0) return errno == ENOENT ? kPathMissing : kPathUnknown;
  return S_ISREG(info.st_mode) ? kPathRegularFile : kPathOther;
#endif
}

int Platform_LinkKind(const char* path) {
  if (path == nullptr) return kNoLink;
#if defined(_WIN32)
  return kNoLink;
#else
  struct stat info;
  if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return kNoLink;
  if (stat(path, &info) != 0) return errno == ENOENT ? kLinkToNothing : kLinkToOthersFile;
  return info.st_uid == geteuid() ? kLinkToOwnFile : kLinkToOthersFile;
#endif
}

int Platform_SameFile(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
#if defined(_WIN32)
  BY_HANDLE_FILE_INFORMATION info[2];
  const char* paths[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    HANDLE handle = OpenForQuery(paths[i]);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    const BOOL known = GetFileInformationByHandle(handle, &info[i]);
    CloseHandle(handle);
    if (!known) return 0;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
                 info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
                 info[0].nFileIndexLow == info[1].nFileIndexLow
             ? 1
             : 0;
#else
  struct stat first;
  struct stat second;
  if (stat(a, &first) != 0 || stat(b, &second) != 0) return 0;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino ? 1 : 0;
#endif
}
