// A host in Microsoft's binary interface that loads, uses and unloads wp_laser.dll 100 times, as
// an editor that reloads its weapons does, with the engine's libraries loaded throughout. After
// the first cycle, the blocks in use on the process's heaps and its open kernel handles stay as
// they were. Prints the figures and "N passed, M failed"; exits non-zero on any failure.

#include "client_checks.h"
#include "system_calls.h"
// After the system's declarations, as in an engine's source file.
#include "wp_laser_engine.h"

using namespace wp_laser;

extern "C" int _fltused = 0;  // the compiler's marker for floating-point use, no runtime here

namespace {

using client::Check;

constexpr int kCycles = 100;
constexpr const char* kModuleFile = "abi_reload.txt";

struct Usage {
  unsigned long bytes = 0;
  unsigned long blocks = 0;
  unsigned long handles = 0;
};

// The blocks in use on every heap of the process (the C runtime may keep a heap of its own).
void CountHeaps(Usage* usage) {
  constexpr DWORD kMaxHeaps = 64;
  HANDLE heaps[kMaxHeaps];
  const DWORD count = GetProcessHeaps(kMaxHeaps, heaps);
  for (DWORD i = 0; i < count && i < kMaxHeaps; ++i) {
    HeapLock(heaps[i]);
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & kHeapEntryBusy) != 0) {
        usage->bytes += entry.cbData;
        ++usage->blocks;
      }
    }
    HeapUnlock(heaps[i]);
  }
}

// The open handles, found by asking after every handle value far beyond what the process opens
// (Wine's GetProcessHandleCount answers 0).
unsigned long CountHandles() {
  unsigned long open = 0;
  for (unsigned long value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0) ++open;
  }
  return open;
}

Usage Measure() {
  Usage usage;
  CountHeaps(&usage);
  usage.handles = CountHandles();
  return usage;
}

// Load, make a class, reference it (shaders, the fly-effect class), make and delete an instance,
// save its module file (numbers formatted), release and delete it, unload.
bool Cycle() {
  void* library = LoadLibraryA("wp_laser.dll");
  if (library == nullptr) return false;
  auto factory = reinterpret_cast<CreateObjClassFn>(GetProcAddress(library, kFactoryName));
  vexObjClass* cls = factory != nullptr ? factory() : nullptr;
  bool used = cls != nullptr;
  if (cls != nullptr) {
    cls->Setup(const_cast<char*>("laser"), const_cast<char*>(kModuleFile), const_cast<char*>("laser_module"),
               nullptr);
    cls->AddRef();
    vexObj* instance = cls->CreateObj();
    used = instance != nullptr;
    delete instance;
    used = cls->Save(nullptr) == 1 && used;
    DeleteFileA(kModuleFile);
    cls->Release();
    delete cls;
  }
  const bool unloaded = FreeLibrary(library) != 0 && GetModuleHandleA("wp_laser.dll") == nullptr;
  return used && unloaded;
}

}  // namespace

extern "C" void __cdecl ClientMain() {
  // The engine's libraries stay loaded, as in the engine.
  const char* engine[] = {"hxWorld.dll", "hxKernel.dll", "hxMemLeak.dll", "hxsh.dll", "hxObj.dll"};
  bool loaded = true;
  for (const char* name : engine) loaded = LoadLibraryA(name) != nullptr && loaded;
  Check(loaded, "the engine's libraries load");

  const Usage before = Measure();
  bool cycles = Cycle();
  const Usage first = Measure();
  for (int i = 1; i < kCycles; ++i) cycles = Cycle() && cycles;
  const Usage last = Measure();

  Check(cycles, "every cycle loads the DLL, makes, uses, saves and deletes a class, and unloads it");
  printf("\nin use before: %lu bytes in %lu blocks, %lu handles\n", before.bytes, before.blocks,
         before.handles);
  printf("after 1 cycle: %lu bytes in %lu blocks, %lu handles\n", first.bytes, first.blocks, first.handles);
  printf("after %d cycles: %lu bytes in %lu blocks, %lu handles\n", kCycles, last.bytes, last.blocks,
         last.handles);
  Check(last.bytes == first.bytes && last.blocks == first.blocks, "the heaps are flat after the first cycle");
  Check(last.handles == first.handles, "the handles are flat after the first cycle");
  client::Finish();
}
