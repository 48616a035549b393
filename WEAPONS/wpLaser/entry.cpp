// The plug-in's entry points: the load hook and the exported factory.

#include "wpLaser.h"

#if defined(_WIN32)
#include <windows.h>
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
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) RegisterFlyEffectsVar();
  return TRUE;
}
#endif

// Each call makes a new class object in a tracked block; null when that cannot be allocated.
WPL_C_EXPORT vexObjClass* CreateObjClass() {
  return new ("WEAPONS/wpLaser/wpLaser", 350) vexLaserClass;
}
