// A file made beside its target, committed and renamed over it: exclusive creates under random
// names, the system's calls on each side, wide names on Windows.

#include "beside.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "random_name.h"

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

namespace beside {
namespace {

void (*g_name_probe)(const char*, void*) = nullptr;
void* g_name_probe_context = nullptr;
bool g_finish_fails = false;

// The exclusive create is what makes a name someone else took harmless: a name need only be hard
// to guess ahead and unlikely to meet another writer's.
constexpr int kNameAttempts = 100;

bool RandomNameBeside(const char* path, char* out, std::size_t size) {
#if defined(_WIN32)
  const std::uint64_t process = GetCurrentProcessId();
#else
  const auto process = static_cast<std::uint64_t>(getpid());
#endif
  return random_name::Beside(path, process, out, size);
}

enum class Made { kOpen, kTaken, kFailed };

#if defined(_WIN32)
Made CreateNamed(Draft& draft, Writing writing, const char*) {
  wchar_t wide[kNameSize];
  if (!WidePath(draft.name, draft.names, wide, kNameSize)) return Made::kFailed;
  // A reparse point (a link) already at the name makes CREATE_NEW fail like any other file. A
  // replaced file's attributes are its read-only bit, which no writer replaces.
  HANDLE handle = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Made::kTaken : Made::kFailed;
  }
  const bool text = writing == Writing::kText;
  const int fd =
      _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | (text ? _O_TEXT : _O_BINARY));
  if (fd < 0) CloseHandle(handle);
  draft.stream = fd < 0 ? nullptr : _fdopen(fd, text ? "wt" : "wb");
  if (draft.stream == nullptr) {
    if (fd >= 0) _close(fd);
    DeleteFileW(wide);
    return Made::kFailed;
  }
  return Made::kOpen;
}
#else
// The mode a new file beside path takes: that of mode_of; false when it cannot be read. *has is
// false when nothing is there to take it from.
bool ModeOf(const char* mode_of, mode_t* mode, bool* has) {
  struct stat info;
  *has = stat(mode_of, &info) == 0;
  if (*has) *mode = info.st_mode & 07777;
  return *has || errno == ENOENT;
}

Made CreateNamed(Draft& draft, Writing, const char* mode_of) {
  mode_t mode = 0;
  bool has_mode = false;
  if (!ModeOf(mode_of, &mode, &has_mode)) return Made::kFailed;
  // O_EXCL with O_CREAT fails on a link at the name instead of following it.
  const int fd = open(draft.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Made::kTaken : Made::kFailed;
  const bool moded = !has_mode || fchmod(fd, mode) == 0;
  draft.stream = moded ? fdopen(fd, "w") : nullptr;
  if (draft.stream == nullptr) {
    close(fd);
    unlink(draft.name);
    return Made::kFailed;
  }
  return Made::kOpen;
}
#endif

// Flushes stream and puts its file on the disk; the stream stays open.
bool Flush(std::FILE* stream) {
  bool ok = std::fflush(stream) == 0 && !g_finish_fails;
#if defined(_WIN32)
  ok = ok && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
#else
  ok = ok && fsync(fileno(stream)) == 0;
#endif
  return ok;
}

}  // namespace

bool WidePath(const char* path, Names names, wchar_t* out, std::size_t size) {
#if defined(_WIN32)
  if (path == nullptr || out == nullptr || size == 0 || path[0] == '\0') return false;
  const UINT page = names == Names::kAnsi ? CP_ACP : CP_UTF8;
  const int length = MultiByteToWideChar(page, 0, path, -1, out, static_cast<int>(size));
  return length > 0;
#else
  (void)path, (void)names, (void)out, (void)size;
  return false;
#endif
}

bool Create(Draft& draft, const char* path, Names names, Writing writing, const char* mode_of) {
  draft = Draft{};
  draft.names = names;
  if (path == nullptr) return false;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The name is made in place in the draft, which holds it on success.
    if (!RandomNameBeside(path, draft.name, sizeof draft.name)) break;
    if (g_name_probe != nullptr) g_name_probe(draft.name, g_name_probe_context);
    const Made made = CreateNamed(draft, writing, mode_of != nullptr ? mode_of : path);
    if (made == Made::kOpen) return true;
    if (made == Made::kFailed) break;
  }
  draft.name[0] = '\0';
  return false;
}

bool Finish(std::FILE* stream) {
  if (stream == nullptr) return false;
  const bool flushed = Flush(stream);
  return std::fclose(stream) == 0 && flushed;
}

bool Commit(Draft& draft, const char* target, bool (*may_replace)(const char*, void*), void* context) {
  if (draft.stream == nullptr) return false;
  const bool finished = Finish(draft.stream);
  draft.stream = nullptr;
  const bool placed = finished && target != nullptr &&
                      (may_replace == nullptr || may_replace(target, context)) &&
                      Replace(draft.name, target, draft.names);
  if (!placed) Discard(draft);
  draft.name[0] = '\0';
  return placed;
}

void Discard(Draft& draft) {
  if (draft.stream != nullptr) std::fclose(draft.stream);
  draft.stream = nullptr;
  if (draft.name[0] != '\0') Remove(draft.name, draft.names);
  draft.name[0] = '\0';
}

bool MayWrite(const char* path, Names names) {
  if (path == nullptr) return false;
#if defined(_WIN32)
  wchar_t wide[kNameSize];
  if (!WidePath(path, names, wide, kNameSize)) return false;
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  return (attributes & FILE_ATTRIBUTE_READONLY) == 0;
#else
  (void)names;
  struct stat info;
  if (stat(path, &info) != 0) return errno == ENOENT;
  return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;  // as the effective user
#endif
}

bool Replace(const char* from, const char* to, Names names) {
  if (from == nullptr || to == nullptr) return false;
#if defined(_WIN32)
  wchar_t wide_from[kNameSize];
  wchar_t wide_to[kNameSize];
  return WidePath(from, names, wide_from, kNameSize) && WidePath(to, names, wide_to, kNameSize) &&
         MoveFileExW(wide_from, wide_to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  (void)names;
  return std::rename(from, to) == 0;
#endif
}

bool Remove(const char* path, Names names) {
  if (path == nullptr) return false;
#if defined(_WIN32)
  wchar_t wide[kNameSize];
  return WidePath(path, names, wide, kNameSize) && DeleteFileW(wide) != 0;
#else
  (void)names;
  return unlink(path) == 0;
#endif
}

void SetNameProbe(void (*probe)(const char* name, void* context), void* context) {
  g_name_probe = probe;
  g_name_probe_context = context;
}

void SetFinishFailure(bool fail) {
  g_finish_fails = fail;
}

}  // namespace beside
