#pragma once
// The few Win32 and C runtime calls the client makes, declared by hand: it is built with no
// standard headers, against kernel32's and msvcrt's import libraries.

extern "C" {
// kernel32
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* name);
__declspec(dllimport) void* __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
__declspec(dllimport) void* __stdcall GlobalHandle(const void* block);
__declspec(dllimport) void* __stdcall GlobalFree(void* handle);
__declspec(dllimport) int __stdcall GlobalUnlock(void* handle);
__declspec(dllimport) unsigned long __stdcall GetFileAttributesA(const char* path);
__declspec(dllimport) int __stdcall DeleteFileA(const char* path);

struct SYSTEMTIME {
  unsigned short year, month, day_of_week, day, hour, minute, second, milliseconds;
};
__declspec(dllimport) void __stdcall GetLocalTime(SYSTEMTIME* now);

// msvcrt
int printf(const char* format, ...);
int _snprintf(char* out, unsigned size, const char* format, ...);
int fflush(void* stream);
int _open(const char* path, int flags, ...);
int _read(int fd, void* buffer, unsigned size);
int _close(int fd);
int _dup(int fd);
int _dup2(int fd, int to);
int strcmp(const char* a, const char* b);
unsigned strlen(const char* text);
char* strstr(const char* text, const char* part);
}

constexpr int kOpenRead = 0x0000;
constexpr int kOpenWrite = 0x0001;
constexpr int kOpenCreate = 0x0100;
constexpr int kOpenTruncate = 0x0200;
constexpr int kOpenBinary = 0x8000;
constexpr int kPermitReadWrite = 0x0180;
constexpr unsigned long kNoFile = 0xFFFFFFFFul;
