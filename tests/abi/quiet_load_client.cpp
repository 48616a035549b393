// A host in Microsoft's binary interface that keeps its own first-in-line vectored exception
// handler, as an engine's tools do for the thread-naming exception: loading wp_laser.dll, using
// it and unloading it must leave that handler first, and the process's unhandled-exception
// filter as it was. The host has GCC's runtime DLL loaded (by its name, from stand-in\) before
// the plug-in: the plug-in takes no reference on it, so the host can unload it while the plug-in
// is loaded. Prints "N passed, M failed" and exits non-zero on any failure.

#include "client_checks.h"
#include "system_calls.h"
#include "wp_laser_engine.h"

extern "C" int _fltused = 0;  // the compiler's marker for floating-point use, no runtime here

namespace {

constexpr DWORD kThreadNaming = 0x406D1388;
constexpr const char* kGccRuntime = "libgcc_s_dw2-1.dll";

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

  // The engine is in the process first: its libraries, and (a service looked up) the library
  // they forward to. These stand-ins are built with GCC's start-up, which would take a reference
  // on GCC's runtime DLL were it loaded before them.
  const char* engine[] = {"hxWorld.dll", "hxKernel.dll", "hxMemLeak.dll", "hxsh.dll", "hxObj.dll"};
  bool engine_loaded = true;
  for (const char* name : engine) engine_loaded = LoadLibraryA(name) != nullptr && engine_loaded;
  void* kernel = GetModuleHandleA("hxKernel.dll");
  Check(engine_loaded && kernel != nullptr && GetProcAddress(kernel, "vexConsole_Print") != nullptr,
        "the engine's libraries load");
  void* gcc_runtime = LoadLibraryA("stand-in\\libgcc_s_dw2-1.dll");
  Check(gcc_runtime != nullptr && GetModuleHandleA(kGccRuntime) == gcc_runtime,
        "the host loads libgcc_s_dw2-1.dll");

  void* library = LoadLibraryA("wp_laser.dll");
  Check(library != nullptr, "LoadLibrary wp_laser.dll");
  Check(gcc_runtime != nullptr && FreeLibrary(gcc_runtime) != 0 && GetModuleHandleA(kGccRuntime) == nullptr,
        "the host unloads libgcc_s_dw2-1.dll while the plug-in is loaded");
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
