// The plug-in's entry points: the load hook and the exported factory.

#include "fast_math.h"
#include "wpLaser.h"

#if defined(WPL_OWN_DLL_ENTRY)
#include "exit_list.h"
#endif

namespace {

void RegisterFlyEffectsVar() {
  g_FlyEffectsVar = vexConsole_GetVar("g_FlyEffects", PARAM_INT, "1", nullptr);
}

#if !defined(_WIN32)
// Stands in for the process-attach notification.
const struct LoadHook {
  LoadHook() { RegisterFlyEffectsVar(); }
} g_load_hook;
#endif

}  // namespace

#if defined(_WIN32)
// The loader's notification entry, declared in plain types: BOOL, HINSTANCE, DWORD, LPVOID. The
// shipped DLL is linked with it as its entry point and without the C runtime's start-up code, so
// this is all that runs under the loader lock: on process attach the tables are filled and the
// variable is asked for; on process detach the DLL's exit list runs; nothing else.
extern "C" int __stdcall DllMain(void* /*instance*/, unsigned long reason, void* /*reserved*/) {
  constexpr unsigned long kProcessAttach = 1;  // DLL_PROCESS_ATTACH
  if (reason == kProcessAttach) {
    BuildRSqrtTable();
    RegisterFlyEffectsVar();
  }
#if defined(WPL_OWN_DLL_ENTRY)
  constexpr unsigned long kProcessDetach = 0;  // DLL_PROCESS_DETACH
  if (reason == kProcessDetach) RunExitList();
#endif
  return 1;  // success for every notification
}
#endif

// Each call makes a new class object in a tracked block; null when that cannot be allocated
// or could not register every parameter (the engine's way of seeing an allocation failure).
WPL_C_EXPORT vexObjClass* CreateObjClass() {
  vexLaserClass* cls = new ("WEAPONS/wpLaser/wpLaser", 350) vexLaserClass;
  if (cls != nullptr && !cls->HasAllParams()) {
    DestroyObject(cls);
    return nullptr;
  }
  return cls;
}
