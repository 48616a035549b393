// A host in Microsoft's binary interface that keeps its own first-in-line vectored exception
// handler, as an engine's tools do for the thread-naming exception: loading wp_laser.dll, using
// it and unloading it must leave that handler first, and the process's unhandled-exception
// filter as it was. Prints "N passed, M failed" and exits non-zero on any failure.

#include "client_checks.h"
#include "system_calls.h"
#include "wp_laser_engine.h"

extern "C" int _fltused = 0;  // the compiler's marker for floating-point use, no runtime here

namespace {

constexpr DWORD kThreadNaming = 0x406D1388;

int g_seen = 0;

using client::Check;

LONG __stdcall HostHandler(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != kThreadNaming) return kExceptionContinueSearch;
  ++g_seen;
  return kExceptionContinueExecution;
}

LONG __stdcall HostFilter(EXCEPTION_POINTERS*) {
  return kExceptionContinueSearch;
}

// Names the current thread the way a debugger is told: the exception with its four words.
bool HostSeesThreadNaming() {
  const DWORD arguments[4] = {0x1000, reinterpret_cast<DWORD>("engine"), 0xFFFFFFFFu, 0};
  const int before = g_seen;
  RaiseException(kThreadNaming, 0, 4, arguments);
  return g_seen == before + 1;
}

}  // namespace

extern "C" void __cdecl ClientMain() {
  void* handler = AddVectoredExceptionHandler(1, HostHandler);
  SetUnhandledExceptionFilter(HostFilter);
  Check(HostSeesThreadNaming(), "the host's handler sees the thread-naming exception before the load");

  void* library = LoadLibraryA("wp_laser.dll");
  Check(library != nullptr, "LoadLibrary wp_laser.dll");
  Check(HostSeesThreadNaming(), "the host's handler sees it while the DLL is loaded");
  auto factory =
      library != nullptr
          ? reinterpret_cast<wp_laser::CreateObjClassFn>(GetProcAddress(library, wp_laser::kFactoryName))
          : nullptr;
  vexObjClass* cls = factory != nullptr ? factory() : nullptr;
  Check(cls != nullptr, "CreateObjClass makes a class");
  if (cls != nullptr) {
    cls->AddRef();
    cls->Release();
    delete cls;
  }
  Check(HostSeesThreadNaming(), "the host's handler sees it after the DLL's code ran");
  Check(SetUnhandledExceptionFilter(HostFilter) == HostFilter,
        "the unhandled-exception filter is the host's");

  Check(library != nullptr && FreeLibrary(library) != 0, "FreeLibrary wp_laser.dll");
  Check(HostSeesThreadNaming(), "the host's handler sees it after the unload");
  RemoveVectoredExceptionHandler(handler);

  client::Finish();
}
