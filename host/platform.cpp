// The stand-in engine's platform calls: terminals, its own path, plug-in loading and the program's
// arguments.

#include "platform.h"

#include <cerrno>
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

}  // extern "C"
