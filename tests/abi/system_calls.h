#pragma once
// The few Win32 and C runtime calls the clients make, declared by hand: they are built with no
// standard headers, against kernel32's and msvcrt's import libraries. Declared the way the
// system's own headers declare them (FILE as a typedef of a tagged struct, the A/W macros, the
// handle and integer typedefs), so the engine's header is compiled after such declarations.

typedef struct _iobuf {
  void* _Placeholder;
} FILE;
typedef unsigned long DWORD;
typedef int BOOL;
typedef void* HANDLE;
typedef void* HMODULE;
typedef long LONG;
#define SendMessage SendMessageA
#define GetObject GetObjectA
#define CopyFile CopyFileA
#define DeleteFile DeleteFileA
#define LoadLibrary LoadLibraryA
#define CreateEvent CreateEventA
#define GetClassName GetClassNameA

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
__declspec(dllimport) BOOL __stdcall FreeLibrary(HMODULE module);
__declspec(dllimport) BOOL __stdcall GetHandleInformation(HANDLE handle, DWORD* flags);

// A heap's walk: one entry a block or region; the busy flag marks a block in use.
struct PROCESS_HEAP_ENTRY {
  void* lpData;
  DWORD cbData;
  unsigned char cbOverhead;
  unsigned char iRegionIndex;
  unsigned short wFlags;
  DWORD reserved[4];
};
constexpr unsigned short kHeapEntryBusy = 0x0004;
__declspec(dllimport) DWORD __stdcall GetProcessHeaps(DWORD count, HANDLE* heaps);
__declspec(dllimport) BOOL __stdcall HeapLock(HANDLE heap);
__declspec(dllimport) BOOL __stdcall HeapUnlock(HANDLE heap);
__declspec(dllimport) BOOL __stdcall HeapWalk(HANDLE heap, PROCESS_HEAP_ENTRY* entry);

// The first word of an exception record is its code; nothing else is read here.
struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
};
struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  void* ContextRecord;
};
typedef LONG(__stdcall* PVECTORED_EXCEPTION_HANDLER)(EXCEPTION_POINTERS* info);
typedef LONG(__stdcall* LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* info);
__declspec(dllimport) void* __stdcall AddVectoredExceptionHandler(unsigned long first,
                                                                  PVECTORED_EXCEPTION_HANDLER handler);
__declspec(dllimport) unsigned long __stdcall RemoveVectoredExceptionHandler(void* handle);
__declspec(dllimport) void __stdcall RaiseException(DWORD code, DWORD flags, DWORD count,
                                                    const DWORD* arguments);
__declspec(dllimport) LPTOP_LEVEL_EXCEPTION_FILTER
    __stdcall SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

// msvcrt
int printf(const char* format, ...);
int _snprintf(char* out, unsigned size, const char* format, ...);
int fflush(FILE* stream);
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

constexpr LONG kExceptionContinueExecution = -1;
constexpr LONG kExceptionContinueSearch = 0;
