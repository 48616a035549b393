// The engine's side of wp_laser.dll, as a sample: load the plug-in, make its laser class, set a
// parameter, fire a beam, run frames, save the module file, and tear it all down again. The
// engine's own libraries (hxWorld.dll and the rest) are the DLL's imports; the engine reaches its
// world through its own code, here through hxWorld.dll's exports.
//
// Built as the engine is, with Microsoft's binary interface (README.txt says how). It needs no
// system headers: the few system functions it calls are declared below, as <windows.h> and
// <stdio.h> would declare them.

#include "wp_laser_engine.h"

namespace wp_laser {}      // namespace wp_laser
using namespace wp_laser;  // NOLINT

extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* name);
__declspec(dllimport) void* __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
int printf(const char* format, ...);
int _fltused = 0;  // the compiler's marker for floating-point code; no C runtime start-up here
}

namespace {

int failures = 0;

void Say(bool ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

// A parameter's bound field, as the engine sets it after reading the module file.
template <typename T>
T* Field(vexObjClass* cls, const char* key) {
  vexParam* record = cls->GetParam(const_cast<char*>(key));
  if (record == nullptr) return nullptr;
  return *reinterpret_cast<T**>(reinterpret_cast<char*>(record) + layout::kParamData);
}

template <typename Fn>
Fn Import(void* library, const char* name) {
  return library != nullptr ? reinterpret_cast<Fn>(GetProcAddress(library, name)) : nullptr;
}

void Run() {
  // Load: the process-attach hook registers the plug-in's console variable, nothing more.
  void* plugin = LoadLibraryA("wp_laser.dll");
  Say(plugin != nullptr, "LoadLibrary wp_laser.dll");
  auto create_class = Import<CreateObjClassFn>(plugin, kFactoryName);
  Say(create_class != nullptr, "CreateObjClass found");
  void* world = GetModuleHandleA("hxWorld.dll");  // loaded with the plug-in, as its import
  auto send_message = Import<zorWorld_SendMessageFn>(world, "zorWorld_SendMessage");
  auto destroy_entity = Import<zorWorld_DestroyEntityFn>(world, "zorWorld_DestroyEntity");
  if (create_class == nullptr || send_message == nullptr || destroy_entity == nullptr) return;

  // Create: one class per weapon kind, set up with its name, module file and module name.
  vexObjClass* cls = create_class();
  Say(cls != nullptr && cls->Identify(const_cast<char*>("weapon")) == 1, "a weapon class");
  if (cls == nullptr) return;
  cls->Setup(const_cast<char*>("laser"), const_cast<char*>("laser.txt"), const_cast<char*>("wpLaser"),
             nullptr);
  cls->Create();
  float* velocity = Field<float>(cls, "velocity");
  if (velocity != nullptr) *velocity = 40.0f;
  cls->ParamChanged(cls->GetParam(const_cast<char*>("velocity")));

  // Fire: a beam entity from the muzzle's frame (row-major, the position in the last row).
  auto* weapon = static_cast<vexWeaponClass*>(cls);
  float muzzle[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1};
  zorEntityRef* beam = weapon->Fire(muzzle, 0, 1.0f);
  Say(beam != nullptr, "Fire gave a beam");
  if (beam != nullptr) {
    // Frames: each frame the world sends every live entity its update and then its render
    // message. This sample's frame timer stands still, so the beam neither travels nor ends;
    // in the engine it does both, and the world sends nothing more to an entity once gone.
    for (int frame = 0; frame < 10; ++frame) {
      send_message(beam, MSG_UPDATE, 0, 0);
      send_message(beam, MSG_RENDER, 0, 0);
    }
    printf("the beam ran 10 frames\n");
    // A beam needs the class that fired it: the world ends it before the class goes.
    destroy_entity(beam);
  }

  // Save: the parameters as a module file, the old one backed up first.
  cls->Backup();
  Say(cls->Save(const_cast<char*>("engine_host_laser.txt")) == 1, "Save engine_host_laser.txt");

  // Destroy: slot 0 frees the class, then the plug-in is unloaded.
  delete cls;
  Say(FreeLibrary(plugin) != 0, "FreeLibrary wp_laser.dll");
}

}  // namespace

extern "C" void __cdecl EngineHostMain() {
  Run();
  printf("%s\n", failures == 0 ? "engine host: done" : "engine host: FAILED");
  ExitProcess(failures == 0 ? 0 : 1);
}
