// An engine-side client in Microsoft's binary interface: loads wp_laser.dll as the engine does
// and calls a laser class through its table slot by slot, reading fields at their offsets, all
// as the engine's header declares them. The engine's services come from the engine's libraries
// by their names. Prints "N passed, M failed" and exits non-zero on any failure.

#include "client_checks.h"
#include "console_capture.h"
#include "system_calls.h"
// After the system's declarations, as in an engine's source file.
#include "wp_laser_engine.h"

using namespace wp_laser;

// ClientMain resolves the factory and the engine services, makes two class objects, and hands them
// to CheckClass and then CheckDestruction. The checks share state: they expect the reference count
// back at zero, the velocity field restored and the parameters in declaration order, so their
// sequence matters. Expected values come from the kParams table, which drives the record lookups,
// the console listing and the saved file alike. Console text is compared by diverting standard
// output to a file around a call. Client::Finish turns the tallies into the process's exit code.
extern "C" int _fltused = 0;  // the compiler's marker for floating-point use, no runtime here

namespace {

using client::Check;

template <typename T>
T At(const void* object, int offset) {
  // Nothing is checked here: object must be non-null and T must match the field's real type, or
  // the value read is meaningless.
  return *reinterpret_cast<const T*>(static_cast<const char*>(object) + offset);
}

// A null on either side counts as different, so a getter that returns null becomes a failed check
// instead of a crash in strcmp.
bool Same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && strcmp(a, b) == 0;
}

// Engine services the plug-in imports, reached the way a test in the engine would.
vexMemLeak_FreeFn g_memleak_free;
zorWorld_GetEntityDataFn g_entity_data;
zorWorld_DestroyEntityFn g_destroy_entity;

// True when the leak tracker still held block (it forgets it now).
bool Tracked(void* block) {
  // The question uses up its answer: a second call for the same block gives false, so ask once per
  // block. The memory itself is not released by this, which is why CheckDestruction still frees
  // its block by hand afterwards.
  return g_memleak_free(block) != 0;
}

// ---- the laser class's parameters in declaration order ------------------------------------
struct ParamCase {
  const char* key;
  int type;
  // Counted from the start of the class object; CheckRecords expects the record's data pointer to
  // equal the object's address plus this.
  int offset;  // of the bound field in the class object
  // The default as PrintParams and Save are expected to write it; an empty text makes Save's line
  // a commented-out one.
  const char* text;
};
// The order is part of the test: row i must be what GetParam(i) returns before Create sorts, and
// it also sets the numbering in the printed list and the line order in the saved file.
constexpr ParamCase kParams[] = {
    {"damage", 2, 428, "10"},
    {"splash_radius", 2, 432, "0"},
    {"splash_damage", 2, 436, "0"},
    {"velocity", 3, 424, "0.00000"},
    {"mat_weapon", 2, 440, "0"},
    {"signature", 2, 452, "0"},
    {"impulse", 3, 444, "100.00000"},
    {"rot_impulse", 3, 448, "5.00000"},
    {"slowdown_enabled", 2, 460, "1"},
    {"flame_weapon", 2, 464, "0"},
    {"fly_effect", 1, 468, ""},
    {"shader", 1, 728, ""},
    {"thickness", 3, 792, "5.00000"},
    {"length", 3, 796, "64.00000"},
    {"color", 4, 800, "255 255 255 255"},
    {"deflects", 2, 880, "0"},
    {"deflect_rnd", 3, 884, "0.00000"},
    {"dot_shader", 1, 808, ""},
    {"dot_size", 3, 872, "0.00000"},
    {"splitting", 2, 888, "0"},
    {"pow_beam", 3, 892, "0.10000"},
    {"pow_dot", 3, 896, "0.10000"},
    {"num_dots", 2, 900, "3"},
    {"alpha_beam", 2, 904, "0"},
    {"alpha_dot", 2, 908, "0"},
    {"prestep", 2, 912, "100"},
};
constexpr int kParamCount = sizeof(kParams) / sizeof(kParams[0]);

// Appends with _snprintf into buffer at *used.
template <typename... Args>
void Append(char* buffer, int size, int* used, const char* format, Args... args) {
  // The return value excludes the terminator, so the next piece overwrites it: "\n 1: damage = 10"
  // is 16 characters and moves *used from 0 to 16. A negative result, when the text does not fit,
  // leaves *used where it was.
  const int wrote = _snprintf(buffer + *used, static_cast<unsigned>(size - *used), format, args...);
  if (wrote > 0) *used += wrote;
}

void CheckRecords(vexObjClass* cls) {
  Check(At<int>(cls, layout::kModuleNumParams) == kParamCount, "26 records counted at their offset");
  bool fields = true, by_index = true;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamCase& c = kParams[i];
    vexParam* record = cls->GetParam(const_cast<char*>(c.key));
    // The && chain stops at the first mismatch, so a null record is never read through, and one
    // bad record keeps the flag false for the rest of the loop.
    fields = fields && record != nullptr &&
             Same(reinterpret_cast<const char*>(record) + layout::kParamName, c.key) &&
             At<int>(record, layout::kParamType) == c.type &&
             At<char*>(record, layout::kParamData) == reinterpret_cast<char*>(cls) + c.offset &&
             At<int>(record, layout::kParamExtra) == -1;
    // Compares addresses, so both lookups must give the very same record. Two nulls would also
    // match here, but the key test above has already failed by then.
    by_index = by_index && cls->GetParam(i) == record;
  }
  Check(fields, "GetParam(key): key, kind, bound field and extra of every record at their offsets");
  Check(by_index, "GetParam(index) gives the records in declaration order");
  Check(cls->GetParam(const_cast<char*>("DAMAGE")) == cls->GetParam(0), "GetParam(key) ignores case");
  // With 26 records the valid indexes are 0 to 25, so 26 and -1 are the nearest misses on each
  // side.
  Check(cls->GetParam(kParamCount) == nullptr && cls->GetParam(-1) == nullptr,
        "GetParam(index) out of range");
  Check(cls->GetParam(const_cast<char*>("nothing")) == nullptr, "GetParam(key) of a missing key");
  // Offsets 428, 444 and 800 are damage, impulse and color in kParams; the color text 255 255 255
  // 255 fills four bytes with 0xFF, hence 0xFFFFFFFF.
  Check(At<int>(cls, 428) == 10 && At<float>(cls, 444) == 100.0f && At<unsigned>(cls, 800) == 0xFFFFFFFFu,
        "defaults in the bound fields");
}

void CheckPrintParams(vexObjClass* cls) {
  static char expected[4096];
  int used = 0;
  // Numbers start at 1 and are padded to two places, giving "\n 1: damage = 10" and "\n10:
  // flame_weapon = 0". The line break leads each entry, so none is expected after the last one.
  for (int i = 0; i < kParamCount; ++i)
    Append(expected, sizeof(expected), &used, "\n%2d: %s = %s", i + 1, kParams[i].key, kParams[i].text);
  // No Check may run before EndCapture, since its failure message would land in the capture file
  // and spoil the compared text.
  BeginCapture();
  cls->PrintParams();
  Check(Same(EndCapture(), expected), "PrintParams lists every parameter on the console");
}

void CheckSaveAndBackup(vexObjClass* cls) {
  static char expected[4096];
  static char saved[4096];
  static char copied[4096];
  int used = 0;
  // The line ends are spelled out as CR LF because ReadFile opens in binary mode and hands them
  // back untranslated.
  Append(expected, sizeof(expected), &used, "// *** Module autosave ***\r\nmodule = %s", "laser_module");
  for (const ParamCase& c : kParams) {
    if (c.text[0] != '\0') {
      Append(expected, sizeof(expected), &used, "\r\n%s = %s", c.key, c.text);
    } else {
      Append(expected, sizeof(expected), &used, "\r\n//%s = ", c.key);
    }
  }
  // With a null path the class falls back on the file name given to Setup, which is the file read
  // back next.
  Check(cls->Save(nullptr) == 1, "Save returns 1");
  Check(ReadFile("abi_laser.txt", saved, sizeof(saved)) > 0 && Same(saved, expected),
        "Save writes the module file with CR LF line ends");

  // Backup stamps its file name with the time to the second, and the clock may tick over during
  // the call. Both the reading before and the one after are therefore tried as the name; 9:05:02
  // gives the ending _09_05_02.
  SYSTEMTIME before, after;
  GetLocalTime(&before);
  const int backed_up = cls->Backup();
  GetLocalTime(&after);
  Check(backed_up != 0, "Backup reports the copy");
  bool found = false;
  const SYSTEMTIME* times[] = {&before, &after};
  for (const SYSTEMTIME* t : times) {
    char name[256];
    _snprintf(name, sizeof(name), "abi_laser.txt.%dy%02dm%02dd_%02d_%02d_%02d", t->year, t->month, t->day,
              t->hour, t->minute, t->second);
    if (!found && GetFileAttributesA(name) != kNoFile) {
      // Compared with the text actually read from the saved file, so this result does not depend
      // on that file having matched the expected text.
      found = ReadFile(name, copied, sizeof(copied)) > 0 && Same(copied, saved);
      DeleteFileA(name);
    }
  }
  Check(found, "Backup copies the file to its timestamped name");
  DeleteFileA("abi_laser.txt");
}

void CheckReferences(vexObjClass* cls) {
  BeginCapture();
  cls->AddRef();
  cls->AddRef();
  const char* printed = EndCapture();
  // An exact match, so the second AddRef must print nothing. Both references are dropped again
  // below because CheckInstance expects to start from zero.
  Check(Same(printed, "\n  Creating object: 'laser'"), "the first AddRef announces the class once");
  Check(cls->GetRefCount() == 2 && At<int>(cls, layout::kModuleRefCount) == 2, "AddRef counts");
  cls->Release();
  cls->Release();
  Check(cls->GetRefCount() == 0, "Release counts down");
}

void CheckInstance(vexObjClass* cls) {
  BeginCapture();
  vexObj* instance = cls->CreateObj();
  const char* printed = EndCapture();
  Check(instance != nullptr && At<vexObjClass*>(instance, layout::kObjClass) == cls,
        "CreateObj makes an instance of the class");
  if (instance == nullptr) return;
  // The announcement is expected again although CheckReferences already saw it: it belongs to the
  // count rising from 0 to 1, not to the first use ever. A substring search allows other output
  // around it.
  Check(strstr(printed, "Creating object: 'laser'") != nullptr && cls->GetRefCount() == 1,
        "an instance takes a reference through the class's AddRef");
  Check(instance->GetClass() == cls && Same(instance->GetName(), "laser") && instance->GetDataSize() == 0 &&
            instance->GetDataSize_2() == 0,
        "instance operations");
  delete instance;  // slot 0, flags 1
  Check(cls->GetRefCount() == 0, "deleting the instance releases its reference");
  // Only the pointer's value is used after the delete; the block itself is not read.
  Check(!Tracked(instance), "deleting the instance returns its block to the leak tracker");
}

void CheckFire(vexWeaponClass* weapon) {
  // Four rows of four: the third row is a z axis of length 2, and the last row holds the position
  // 3, 4, 5.
  float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1};
  // The record's data pointer leads to the bound field in the class, so writing through it changes
  // the speed Fire uses. It is set back to its default of 0 at the end.
  float* velocity = At<float*>(weapon->GetParam(const_cast<char*>("velocity")), layout::kParamData);
  *velocity = 10.0f;
  zorEntityRef* beam = weapon->Fire(frame, 0, 0.5f);
  Check(beam != nullptr, "Fire gives a beam entity");
  if (beam == nullptr) return;
  Check(beam->flags == 0x100000u && beam->flags2 == 0x100000u, "the beam's header words");
  Check(beam->position.x == 3 && beam->position.y == 4 && beam->position.z == 5 && beam->proc != nullptr,
        "the beam starts at the muzzle with its process function");
  const auto* data = static_cast<const laser_data*>(g_entity_data(beam));
  // The velocity is the z axis times the speed without normalising: 2 * 10 = 20. The zero
  // deflections follow from the deflects default of 0.
  Check(data != nullptr && data->velocity.z == 20.0f && data->owner_id == 0 && data->damage_scale == 0.5f &&
            data->deflections_left == 0 && data->intensity == 1.0f &&
            data->laser_class == static_cast<vexLaserClass*>(weapon),
        "the beam's data block");
  g_destroy_entity(beam);
  *velocity = 0.0f;
}

// The hooks that do nothing here: each call must return with the stack and the class intact.
void CheckQuietSlots(vexWeaponClass* cls) {
  cls->SetModule(const_cast<char*>("renamed"));
  Check(Same(cls->GetModule(), "renamed"), "SetModule, GetModule");
  // Puts back the name from Setup, which the last check of this function compares.
  cls->SetModule(const_cast<char*>("laser_module"));
  cls->PrintComments(nullptr);
  cls->ParamChanged(cls->GetParam(const_cast<char*>("thickness")));
  cls->PrintInfo();
  cls->LoadData(nullptr);
  cls->SaveData(nullptr);
  cls->LoadEffects();
  // The repeat checks that a second load is as harmless as the first.
  cls->LoadEffects();
  Check(cls->GetRefCount() == 0 && Same(cls->GetName(), "laser") && Same(cls->GetModule(), "laser_module") &&
            cls->GetMat() == 0,
        "PrintComments, ParamChanged, PrintInfo, LoadData, SaveData, LoadEffects return cleanly");
}

void CheckClass(vexObjClass* cls, vexObjClass* other) {
  cls->Setup(const_cast<char*>("laser"), const_cast<char*>("abi_laser.txt"),
             const_cast<char*>("laser_module"), nullptr);
  Check(Same(cls->GetName(), "laser") && cls->GetNext() == nullptr && Same(cls->GetModule(), "laser_module"),
        "Setup, GetName, GetNext, GetModule");
  Check(cls->GetClassID() == 1 && At<unsigned>(cls, layout::kModuleId) == 1, "a fresh class has id 1");
  // Id 7 is set first so that the ignored 0 has a value to leave intact, and so that the next
  // Setup has a neighbour to count on from: 7 + 1 = 8.
  other->SetClassID(7);
  other->SetClassID(0);
  Check(other->GetClassID() == 7, "SetClassID, and 0 is ignored");
  cls->Setup(const_cast<char*>("laser"), const_cast<char*>("abi_laser.txt"),
             const_cast<char*>("laser_module"), other);
  Check(cls->GetNext() == other && cls->GetClassID() == 8, "Setup after a module with id 7 gives id 8");
  cls->SetNext(nullptr);
  Check(cls->GetNext() == nullptr && cls->GetClassID() == 8, "SetNext changes the link only");

  CheckRecords(cls);
  CheckPrintParams(cls);
  CheckSaveAndBackup(cls);
  Check(cls->Identify(const_cast<char*>("weapon")) == 1 && cls->Identify(const_cast<char*>("WEAPON")) == 1 &&
            cls->Identify(const_cast<char*>("flyeffect")) == 0,
        "Identify answers the kind word weapon");
  Check(cls->GetDataSize() == 0, "GetDataSize");
  CheckReferences(cls);
  CheckInstance(cls);
  // The cast is valid because the factory's object is a laser class, which derives from the weapon
  // class; the slots for Fire and GetMat exist only from that level on.
  auto* weapon = static_cast<vexWeaponClass*>(cls);
  CheckFire(weapon);
  CheckQuietSlots(weapon);
  // Must stay last: sorting moves alpha_beam from index 23 to 0, and CheckRecords relies on
  // declaration order.
  Check(cls->Create() == 0 &&
            Same(reinterpret_cast<const char*>(cls->GetParam(0)) + layout::kParamName, "alpha_beam"),
        "Create sorts the parameters by key");
}

void CheckDestruction(vexObjClass* freed, vexObjClass* kept) {
  // The array's address has to be fetched while the object still exists, as the delete takes the
  // field away with it.
  void* freed_params = At<void*>(freed, layout::kModuleParams);
  delete freed;  // slot 0, flags 1
  Check(!Tracked(freed) && !Tracked(freed_params),
        "deleting the class returns its block and its parameter array");

  void* kept_params = At<void*>(kept, layout::kModuleParams);
  // Runs the destructor through the table without releasing the object's memory, so the block must
  // still be known to the tracker afterwards.
  kept->~vexObjClass();  // slot 0, flags 0
  Check(!Tracked(kept_params), "the destructor releases the parameter array");
  Check(Tracked(kept), "a destructor call with flags 0 frees nothing");
  // The destructor left the block allocated and Tracked has just dropped its record, so it is
  // released here: the handle is found from the address, unlocked, then freed.
  void* handle = GlobalHandle(kept);
  GlobalUnlock(handle);
  GlobalFree(handle);
}

}  // namespace

extern "C" void __cdecl ClientMain() {
  void* library = LoadLibraryA("wp_laser.dll");
  Check(library != nullptr, "LoadLibrary wp_laser.dll");
  // Loaded with the plug-in, as its imports.
  void* world = GetModuleHandleA("hxWorld.dll");
  // GetModuleHandleA finds a library already in the process and does not load one, so a null here
  // means the plug-in did not bring it in.
  void* kernel = GetModuleHandleA("hxKernel.dll");
  void* memleak = GetModuleHandleA("hxMemLeak.dll");
  Check(world != nullptr && kernel != nullptr && memleak != nullptr &&
            GetModuleHandleA("hxsh.dll") != nullptr && GetModuleHandleA("hxObj.dll") != nullptr,
        "the plug-in brings in the engine's libraries by their names");
  auto factory = library != nullptr
                     ? reinterpret_cast<CreateObjClassFn>(GetProcAddress(library, kFactoryName))
                     : nullptr;
  Check(factory != nullptr, "CreateObjClass is exported undecorated");
  if (factory != nullptr && world != nullptr && kernel != nullptr && memleak != nullptr) {
    // These pointers must be filled in before CheckClass runs, since Tracked and CheckFire call
    // through them without a test.
    g_memleak_free = reinterpret_cast<vexMemLeak_FreeFn>(GetProcAddress(memleak, "vexMemLeak_Free"));
    g_entity_data =
        reinterpret_cast<zorWorld_GetEntityDataFn>(GetProcAddress(world, "zorWorld_GetEntityData"));
    g_destroy_entity =
        reinterpret_cast<zorWorld_DestroyEntityFn>(GetProcAddress(world, "zorWorld_DestroyEntity"));
    // A variable is made once: asked again with another default, it still holds the plug-in's.
    auto get_var = reinterpret_cast<vexConsole_GetVarFn>(GetProcAddress(kernel, "vexConsole_GetVar"));
    // The default "0" is chosen to differ from the plug-in's: had the hook not registered the
    // variable, this call would create it with 0 and the check for 1 would fail.
    vexVariable* fly_effects = get_var != nullptr ? get_var("g_FlyEffects", 2, "0", nullptr) : nullptr;
    Check(fly_effects != nullptr && fly_effects->int_value == 1,
          "the process-attach hook registered g_FlyEffects with default 1");
    vexObjClass* cls = factory();
    // The second object serves as the neighbour in the id tests and later as the one destroyed
    // without being freed.
    vexObjClass* other = factory();
    Check(cls != nullptr && other != nullptr && cls != other, "each CreateObjClass call makes a new class");
    if (cls != nullptr && other != nullptr) {
      CheckClass(cls, other);
      CheckDestruction(cls, other);
    }
  }
  // Reached on the failed paths too, so a missing library or export still ends in printed counts
  // and a non-zero exit code.
  client::Finish();
}
