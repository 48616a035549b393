// The stand-in engine's platform calls: terminals, its own path and plug-in loading.

#include "platform.h"

#include <cstdio>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {
std::string& LibraryErrorText() {
  static auto* text = new std::string;
  return *text;
}

#if defined(_WIN32)
void RememberLibraryError() {
  char text[512] = {};
  const DWORD code = GetLastError();
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                     sizeof(text), nullptr) == 0) {
    std::snprintf(text, sizeof(text), "error %lu", static_cast<unsigned long>(code));
  }
  LibraryErrorText() = text;
}
#else
void RememberLibraryError() {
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
  const DWORD length = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(size));
  return length > 0 && length < size ? 1 : 0;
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
  void* library = reinterpret_cast<void*>(LoadLibraryA(path));
#else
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
  dlclose(library);
#endif
}

const char* Platform_LibraryError() {
  return LibraryErrorText().c_str();
}

}  // extern "C"
