// Stands in for GCC's runtime DLL, libgcc_s_dw2-1.dll, which another component of the engine's
// process may have loaded: the plug-in must neither look it up nor take a reference on it.

extern "C" __declspec(dllexport) int __cdecl StandInForGccRuntime() {
  return 1;
}
