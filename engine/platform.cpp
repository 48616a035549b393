// The platform layer behind tracked blocks, module files and plug-in loading.

#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "../host/host_api.h"
#include "../host/internal.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
bool g_time_fixed = false;
PlatformTime g_fixed_time{};

// Made on first use and not destroyed, so the text can still be read or set while static objects
// are torn down at exit.
std::string& LibraryErrorText() {
  static auto* text = new std::string;
  return *text;
}

#if defined(_WIN32)
void RememberLibraryError() {
  char text[512] = {};
  // Read before any other system call can overwrite it; a code the system has no text for is kept
  // as its number.
  const DWORD code = GetLastError();
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                     sizeof(text), nullptr) == 0) {
    std::snprintf(text, sizeof(text), "error %lu", static_cast<unsigned long>(code));
  }
  LibraryErrorText() = text;
}
#else
void RememberLibraryError() {
  // dlerror hands over its text once and then forgets it, so it is copied here; null means no
  // error was pending.
  const char* text = dlerror();
  LibraryErrorText() = text != nullptr ? text : "unknown loader error";
}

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

namespace host {
// The time is copied, so the caller's struct need not outlive the call; null goes back to the real
// clock.
void SetFixedLocalTime(const PlatformTime* time) {
  g_time_fixed = time != nullptr;
  if (time != nullptr) g_fixed_time = *time;
}
}  // namespace host

extern "C" {

void* Platform_GlobalAlloc(std::size_t bytes) {
  // An injected fault looks to the caller just like memory running out. Otherwise the block comes
  // zeroed on every platform.
  if (host::internal::TakeAllocationFault()) return nullptr;
#if defined(_WIN32)
  // A moveable block is known by its handle, and only the lock gives an address.
  // Platform_GlobalFree finds the handle again from that address, so these blocks must go back
  // through it.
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
  // stat follows links, so a link whose target is missing counts as no path.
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
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1; SYSTEMTIME above
  // needs no such shift.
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
  const std::string temp = std::string(dst) + ".copy-tmp";
  if (!CopyFileA(src, temp.c_str(), FALSE)) {
    DeleteFileA(temp.c_str());
    return 0;
  }
  if (!MoveFileExA(temp.c_str(), dst, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp.c_str());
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
  // mkostemp writes the name it chose over the X's, so temp afterwards names the real file for the
  // rename and the unlink.
  std::string temp = std::string(dst) + ".XXXXXX";
  const int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    close(in);
    return 0;
  }
  // mkostemp makes the file for its owner alone; the source's permission bits are put on it,
  // without the file type bits.
  bool ok = fchmod(out, info.st_mode & 07777) == 0;
  char buffer[16384];
  while (ok) {
    const ssize_t got = read(in, buffer, sizeof(buffer));
    if (got == 0) break;
    // A failed read (-1) clears ok before WriteAll is reached, so the negative count is never
    // converted to a size.
    ok = got > 0 && WriteAll(out, buffer, static_cast<std::size_t>(got));
  }
  close(in);
  // Some file systems report a failed write only at close, so its result counts and must be known
  // before the rename.
  if (close(out) != 0) ok = false;
  if (ok) ok = std::rename(temp.c_str(), dst) == 0;
  // Also reached when the rename itself failed, so no temporary file stays behind.
  if (!ok) unlink(temp.c_str());
  return ok ? 1 : 0;
#endif
}

int Platform_ReplaceFile(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr) return 0;
#if defined(_WIN32)
  // Without the flag that allows copying, a move to another volume fails, as rename does between
  // file systems.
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
  // Removes a link itself, not the file it leads to; a path that names nothing answers 0.
  return unlink(path) == 0 ? 1 : 0;
#endif
}

int Platform_IsReadOnly(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(path);
  // The invalid value has every bit set, the read-only one included, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 1 : 0;
#else
  // The mode bits, not access(): the super-user may write anything, but a file marked
  // read-only is still meant to be kept.
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  // One write bit for anyone is enough: 0444 answers 1, 0644 answers 0.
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
  // A path that names nothing answers 1, since no file there forbids writing; any other failure to
  // look answers 0.
  if (stat(path, &info) != 0) return errno == ENOENT ? 1 : 0;
  return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 ? 1 : 0;  // as the effective user
#endif
}

int Platform_CopyMode(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return 0;
#if defined(_WIN32)
  return 1;  // a replaced file's attributes are the read-only bit, which Save already refuses
#else
  struct stat info;
  // With no file to take a mode from, there is nothing to copy and the call succeeds.
  if (stat(from, &info) != 0) return errno == ENOENT ? 1 : 0;
  return chmod(to, info.st_mode & 07777) == 0 ? 1 : 0;
#endif
}

int Platform_ResolvePath(const char* path, char* out, std::size_t size) {
  if (path == nullptr || out == nullptr || size == 0) return 0;
#if defined(_WIN32)
  return 0;  // module files are not reached through links there
#else
  // Links are followed one by one, so a link to a file not made yet resolves to that file.
  constexpr int kMaxLinks = 40;
  std::string current = path;
  // realpath settles the whole chain at once if its end exists. If not, one link is read by hand
  // and the rest tried again: with a to b to a missing c, the first two rounds give b and c, and
  // the third finds nothing at c and stops there.
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (char* resolved = realpath(current.c_str(), nullptr)) {
      current = resolved;
      std::free(resolved);
      break;
    }
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      if (hops == 0) return 0;  // names nothing, and no link leads anywhere
      break;
    }
    // Some links report size 0, hence 4096. The extra byte shows truncation: for a size of 5 the
    // buffer holds 6, and a readlink that fills all 6 is refused.
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return 0;
    target.resize(static_cast<std::size_t>(length));
    const std::size_t slash = current.find_last_of('/');
    // A relative target counts from the link's own directory: ../c read from /a/b/link becomes
    // /a/b/../c.
    current = target[0] == '/' || slash == std::string::npos ? target : current.substr(0, slash + 1) + target;
    if (hops == kMaxLinks) return 0;  // a loop of links
  }
  // The terminator needs a byte too: a size of 256 takes at most 255 characters, and a longer path
  // leaves out untouched.
  if (current.size() >= size) return 0;
  std::memcpy(out, current.c_str(), current.size() + 1);
  return 1;
#endif
}

int Platform_IsTerminal(int stream) {
#if defined(_WIN32)
  return _isatty(stream) != 0 ? 1 : 0;
#else
  // stream is a file descriptor number, such as 1 for standard output, not a FILE pointer.
  return isatty(stream) != 0 ? 1 : 0;
#endif
}

int Platform_ProgramPath(char* out, std::size_t size) {
  if (out == nullptr || size == 0) return 0;
#if defined(_WIN32)
  // A path that does not fit is cut and reported as size, so only a smaller length is whole.
  const DWORD length = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(size));
  return length > 0 && length < size ? 1 : 0;
#else
  const ssize_t length = readlink("/proc/self/exe", out, size - 1);
  // readlink adds no terminator and cuts silently, so a result that fills the space it was given
  // is refused: with a size of 256, 254 characters is the longest accepted.
  if (length <= 0 || static_cast<std::size_t>(length) >= size - 1) return 0;
  out[length] = '\0';
  return 1;
#endif
}

void* Platform_OpenLibrary(const char* path) {
  if (path == nullptr) {
    LibraryErrorText() = "no library path";
    return nullptr;
  }
#if defined(_WIN32)
  void* library = reinterpret_cast<void*>(LoadLibraryA(path));
#else
  // RTLD_NOW makes a missing symbol fail here rather than at its first call; RTLD_LOCAL keeps the
  // library's names from libraries loaded later.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
  if (library == nullptr) RememberLibraryError();
  return library;
}

void* Platform_GetSymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
#if defined(_WIN32)
  void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  // Drops any older error, so the text remembered below belongs to this lookup.
  dlerror();
  void* symbol = dlsym(library, name);
#endif
  if (symbol == nullptr) RememberLibraryError();
  return symbol;
}

void Platform_CloseLibrary(void* library) {
  if (library == nullptr) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(library));
#else
  // Symbols taken from the library must not be used once it is unloaded.
  dlclose(library);
#endif
}

const char* Platform_LibraryError() {
  // Success does not clear the text, so it is meaningful only right after a failure; the next one
  // may invalidate the pointer.
  return LibraryErrorText().c_str();
}

}  // extern "C"
