// The stand-in engine's platform calls: terminals, its own path, plug-in loading, the program's
// arguments and the sandbox's files.

#include "platform.h"

#include "../engine/random_name.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
void (*g_output_probe)(const char*, void*) = nullptr;
void* g_output_probe_context = nullptr;
bool g_output_fails = false;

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

#if defined(_WIN32)
// A UTF-8 text as UTF-16; empty when it is empty or cannot be converted.
std::wstring Wide(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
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
std::string& LibraryErrorText() {
  static auto* text = new std::string;
  return *text;
}

#if defined(_WIN32)
// The system's text for an error as one line: "%1" filled with subject, other inserts dropped,
// escapes and line breaks made plain, spaces single and none at the end.
std::string OneLine(const std::string& text, const std::string& subject) {
  std::string line;
  const auto add = [&line](char c) {
    if (c == ' ' && (line.empty() || line.back() == ' ')) return;
    line += c;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '%' || i + 1 == text.size()) {
      add(c == '\r' || c == '\n' || c == '\t' ? ' ' : c);
      continue;
    }
    const char next = text[++i];
    if (next >= '0' && next <= '9') {  // an insert: %n, or %n!format!
      const std::size_t digits = text.find_first_not_of("0123456789", i);
      const std::string number = text.substr(i, digits - i);
      i = digits == std::string::npos ? text.size() : digits;
      if (i < text.size() && text[i] == '!') {
        const std::size_t close = text.find('!', i + 1);
        i = close == std::string::npos ? text.size() : close + 1;
      }
      --i;
      if (number == "0") break;  // the end of the text, without its line break
      if (number == "1") {
        for (const char s : subject) add(s);
      }
    } else if (next == 'n' || next == 'r' || next == 't' || next == 'b') {
      add(' ');
    } else {
      add(next);  // %% %. %! and the like stand for the character itself
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// subject: what the call was given, for the text's place for a name.
void RememberLibraryError(const std::string& subject) {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const std::string message = length > 0 ? OneLine(Utf8(text), subject) : std::string();
  if (text != nullptr) LocalFree(text);
  LibraryErrorText() = message.empty() ? "error " + std::to_string(code) : message;
}
#else
void RememberLibraryError(const std::string&) {
  const char* text = dlerror();
  LibraryErrorText() = text != nullptr ? text : "unknown loader error";
}
#endif
}  // namespace

extern "C" {

int Platform_IsTerminal(int stream) {
#if defined(_WIN32)
  return _isatty(stream) != 0 ? 1 : 0;
#else
  return isatty(stream) != 0 ? 1 : 0;
#endif
}

int Platform_ProgramPath(char* out, std::size_t size) {
  if (out == nullptr || size == 0) return 0;
#if defined(_WIN32)
  // The longest path the wide calls take; a longer one is cut short, which is a failure here.
  std::wstring wide(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
  if (length == 0 || length >= wide.size()) return 0;
  wide.resize(length);
  const std::string path = Utf8(wide.c_str());
  if (path.empty() || path.size() >= size) return 0;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 1;
#else
  const ssize_t length = readlink("/proc/self/exe", out, size - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= size - 1) return 0;
  out[length] = '\0';
  return 1;
#endif
}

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

void* Platform_OpenLibrary(const char* path) {
  if (path == nullptr) {
    LibraryErrorText() = "no library path";
    return nullptr;
  }
#if defined(_WIN32)
  const std::wstring wide = Wide(path);
  if (wide.empty()) {
    LibraryErrorText() = std::string(path) + ": cannot be converted to UTF-16";
    return nullptr;
  }
  void* library = reinterpret_cast<void*>(LoadLibraryW(wide.c_str()));
#else
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
  if (library == nullptr) RememberLibraryError(path);
  return library;
}

void* Platform_GetSymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
#if defined(_WIN32)
  void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  dlerror();
  void* symbol = dlsym(library, name);
#endif
  if (symbol == nullptr) RememberLibraryError(name);
  return symbol;
}

void Platform_CloseLibrary(void* library) {
  if (library == nullptr) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(library));
#else
  dlclose(library);
#endif
}

const char* Platform_LibraryError() {
  return LibraryErrorText().c_str();
}

int Platform_Utf8Arguments(int* argc, char*** argv) {
  if (argc == nullptr || argv == nullptr) return 0;
#if defined(_WIN32)
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return 0;
  // Kept for the program's life, as the runtime keeps its own argv.
  static auto* texts = new std::vector<std::string>;
  static auto* pointers = new std::vector<char*>;
  for (int i = 0; i < count; ++i) texts->push_back(Utf8(wide[i]));
  LocalFree(wide);
  for (std::string& text : *texts) pointers->push_back(text.data());
  pointers->push_back(nullptr);
  *argc = count;
  *argv = pointers->data();
  SetConsoleOutputCP(CP_UTF8);
#endif
  return 1;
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

int Platform_MayWritePath(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  const std::wstring wide = Wide(path);
  if (wide.empty()) return 0;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 0;
  return (attributes & FILE_ATTRIBUTE_READONLY) == 0 ? 1 : 0;
#else
  struct stat info;
  if (stat(path, &info) != 0) return errno == ENOENT ? 1 : 0;
  return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 ? 1 : 0;  // as the effective user
#endif
}

std::FILE* Platform_CreateOutputBeside(const char* path, char* name, std::size_t size) {
  if (path == nullptr || name == nullptr || size == 0) return nullptr;
#if !defined(_WIN32)
  struct stat info;
  const bool has_mode = stat(path, &info) == 0;
  if (!has_mode && errno != ENOENT) return nullptr;
#endif
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!RandomNameBeside(path, name, size)) return nullptr;
    if (g_output_probe != nullptr) g_output_probe(name, g_output_probe_context);
#if defined(_WIN32)
    const std::wstring wide = Wide(name);
    if (wide.empty()) return nullptr;
    // A reparse point (a link) already at the name makes CREATE_NEW fail like any other file.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) CloseHandle(handle);
    std::FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (stream == nullptr) {
      if (fd >= 0) _close(fd);
      DeleteFileW(wide.c_str());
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
    std::FILE* stream = moded ? fdopen(fd, "wb") : nullptr;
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

int Platform_FinishOutput(std::FILE* stream) {
  if (stream == nullptr) return 0;
  bool ok = std::fflush(stream) == 0 && !g_output_fails;
#if defined(_WIN32)
  ok = ok && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
#else
  ok = ok && fsync(fileno(stream)) == 0;
#endif
  return std::fclose(stream) == 0 && ok ? 1 : 0;
}

int Platform_MoveOver(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr) return 0;
#if defined(_WIN32)
  const std::wstring from = Wide(src);
  const std::wstring to = Wide(dst);
  if (from.empty() || to.empty()) return 0;
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
#else
  return std::rename(src, dst) == 0 ? 1 : 0;
#endif
}

int Platform_DeletePath(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  const std::wstring wide = Wide(path);
  return !wide.empty() && DeleteFileW(wide.c_str()) ? 1 : 0;
#else
  return unlink(path) == 0 ? 1 : 0;
#endif
}

void Platform_SetOutputProbe(void (*probe)(const char* name, void* context), void* context) {
  g_output_probe = probe;
  g_output_probe_context = context;
}

void Platform_SetOutputFailure(int fail) {
  g_output_fails = fail != 0;
}

}  // extern "C"
