// A file made beside its target, committed and renamed over it: on Linux an unnamed file in the
// target's folder, linked to a random name only once complete; elsewhere, and where the file
// system has no unnamed files, an exclusive create under a random name.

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
bool g_unnamed_files = true;
bool g_hard_links = true;

// The exclusive create is what makes a name someone else took harmless: a name need only be hard
// to guess ahead and unlikely to meet another writer's.
constexpr int kNameAttempts = 100;

// A random name beside path into out, shown to the test's probe first.
bool RandomNameBeside(const char* path, char* out, std::size_t size) {
#if defined(_WIN32)
  const std::uint64_t process = GetCurrentProcessId();
#else
  const auto process = static_cast<std::uint64_t>(getpid());
#endif
  if (!random_name::Beside(path, process, out, size)) return false;
  if (g_name_probe != nullptr) g_name_probe(out, g_name_probe_context);
  return true;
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

#if defined(__linux__) && defined(O_TMPFILE)
// An unnamed file in path's folder (O_TMPFILE): a kill before it is linked leaves nothing. False,
// nothing made, where the file system has none (EOPNOTSUPP, EISDIR: NFS, SMB, vfat, some FUSE and
// overlay mounts) or the link could not be made later (no /proc): the caller makes a named one.
bool CreateUnnamed(Draft& draft, const char* path, const char* mode_of) {
  if (!g_unnamed_files || !g_hard_links || access("/proc/self/fd", X_OK) != 0) return false;
  char folder[kNameSize];
  const std::size_t length = random_name::FolderLength(path);
  if (length + 2 > sizeof folder) return false;
  std::memcpy(folder, length == 0 ? "." : path, length == 0 ? 1 : length);
  folder[length == 0 ? 1 : length] = '\0';
  mode_t mode = 0;
  bool has_mode = false;
  if (!ModeOf(mode_of, &mode, &has_mode)) return false;
  const int fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool moded = !has_mode || fchmod(fd, mode) == 0;
  draft.stream = moded ? fdopen(fd, "w") : nullptr;
  if (draft.stream == nullptr) close(fd);
  return draft.stream != nullptr;
}

// Links the unnamed file of stream in at name; kTaken when something has the name.
Made LinkUnnamed(std::FILE* stream, const char* name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fileno(stream));
  if (linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return Made::kOpen;
  return errno == EEXIST ? Made::kTaken : Made::kFailed;
}
#else
bool CreateUnnamed(Draft&, const char*, const char*) {
  return false;
}

Made LinkUnnamed(std::FILE*, const char*) {
  return Made::kFailed;
}
#endif

// Gives the draft's unnamed file a random name beside target, which draft.name then holds.
bool NameUnnamed(Draft& draft, const char* target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!RandomNameBeside(target, draft.name, sizeof draft.name)) break;
    const Made made = LinkUnnamed(draft.stream, draft.name);
    if (made == Made::kOpen) return true;
    if (made == Made::kFailed) break;
  }
  draft.name[0] = '\0';
  return false;
}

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

// Gives the finished file at from the new name to, failing on anything there; kTaken when
// something is.
Placed PlaceNew(const char* from, const char* to, Names names) {
#if defined(_WIN32)
  wchar_t wide_from[kNameSize];
  wchar_t wide_to[kNameSize];
  if (!WidePath(from, names, wide_from, kNameSize) || !WidePath(to, names, wide_to, kNameSize))
    return Placed::kFailed;
  if (MoveFileExW(wide_from, wide_to, MOVEFILE_WRITE_THROUGH) != 0) return Placed::kPlaced;
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Placed::kTaken : Placed::kFailed;
#else
  (void)names;
  // A second link is made only where nothing is; the temporary name then goes.
  if (g_hard_links && link(from, to) == 0) {
    unlink(from);
    return Placed::kPlaced;
  }
  if (g_hard_links && errno == EEXIST) return Placed::kTaken;
  // A file system without hard links (vfat, some FUSE mounts) may still rename without replacing.
  if (!g_hard_links || errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return Placed::kPlaced;
    return errno == EEXIST ? Placed::kTaken : Placed::kFailed;
  }
  return Placed::kFailed;
#endif
}

}  // namespace

bool Create(Draft& draft, const char* path, Names names, Writing writing, const char* mode_of) {
  draft = Draft{};
  draft.names = names;
  if (path == nullptr) return false;
  if (mode_of == nullptr) mode_of = path;
  if (CreateUnnamed(draft, path, mode_of)) return true;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The name is made in place in the draft, which holds it on success.
    if (!RandomNameBeside(path, draft.name, sizeof draft.name)) break;
    const Made made = CreateNamed(draft, writing, mode_of);
    if (made == Made::kOpen) return true;
    if (made == Made::kFailed) break;
  }
  draft.name[0] = '\0';
  return false;
}

bool Reserve(Draft& draft, const char* path, Names names) {
  draft = Draft{};
  draft.names = names;
  if (path == nullptr) return false;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!RandomNameBeside(path, draft.name, sizeof draft.name)) break;
    const Made made = CreateNamed(draft, Writing::kBytes, path);
    if (made == Made::kTaken) continue;
    if (made == Made::kFailed) break;
    const bool closed = std::fclose(draft.stream) == 0;
    draft.stream = nullptr;
    if (closed) return true;
    Discard(draft);
    return false;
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
  bool ok =
      Flush(draft.stream) && target != nullptr && (may_replace == nullptr || may_replace(target, context));
  // An unnamed file gets its name only now, complete and on the disk: a short window to the rename.
  if (ok && draft.name[0] == '\0') ok = NameUnnamed(draft, target);
  ok = std::fclose(draft.stream) == 0 && ok;
  draft.stream = nullptr;
  ok = ok && Replace(draft.name, target, draft.names);
  if (!ok) Discard(draft);
  draft.name[0] = '\0';
  return ok;
}

Placed CommitNew(Draft& draft, const char* name) {
  if (name == nullptr) {
    Discard(draft);
    return Placed::kFailed;
  }
  if (draft.stream != nullptr && !Flush(draft.stream)) {
    Discard(draft);
    return Placed::kFailed;
  }
  if (draft.name[0] == '\0') {
    // Unnamed: linked in at the name itself, kept open while the name is taken.
    const Made made = draft.stream != nullptr ? LinkUnnamed(draft.stream, name) : Made::kFailed;
    if (made == Made::kTaken) return Placed::kTaken;
    const bool closed = draft.stream != nullptr && std::fclose(draft.stream) == 0;
    draft.stream = nullptr;
    if (made == Made::kOpen && closed) return Placed::kPlaced;
    if (made == Made::kOpen) Remove(name, draft.names);
    return Placed::kFailed;
  }
  if (draft.stream != nullptr) {
    const bool closed = std::fclose(draft.stream) == 0;
    draft.stream = nullptr;
    if (!closed) {
      Discard(draft);
      return Placed::kFailed;
    }
  }
  const Placed placed = PlaceNew(draft.name, name, draft.names);
  if (placed == Placed::kFailed) Discard(draft);
  if (placed == Placed::kPlaced) draft.name[0] = '\0';
  return placed;
}

void Discard(Draft& draft) {
  if (draft.stream != nullptr) std::fclose(draft.stream);
  draft.stream = nullptr;
  if (draft.name[0] != '\0') Remove(draft.name, draft.names);
  draft.name[0] = '\0';
}

void SetNameProbe(void (*probe)(const char* name, void* context), void* context) {
  g_name_probe = probe;
  g_name_probe_context = context;
}

void SetUnnamedFiles(bool on) {
  g_unnamed_files = on;
}

void SetFinishFailure(bool fail) {
  g_finish_fails = fail;
}

void SetHardLinks(bool on) {
  g_hard_links = on;
}

}  // namespace beside
