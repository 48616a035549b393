// An engine-side client in Microsoft's binary interface that links against wp_laser.lib, as
// weapon code of the engine's would: it gets the factory and calls the weapon's members by
// their decorated names (the splash damage, the muzzle frame's rows through a derived class,
// the beam's handler), not through the table. Prints "N passed, M failed" and exits non-zero
// on any failure.

#include "client_checks.h"
#include "system_calls.h"
// After the system's declarations, as in an engine's source file.
#define WPL_LASER_IMPORTS
#include "wp_laser_engine.h"

extern "C" int _fltused = 0;  // the compiler's marker for floating-point use, no runtime here

namespace {

using client::Check;

// GetMuzzlePoint is protected: weapon code reaches it by deriving.
class MuzzleReader : public vexWeaponClass {
 public:
  static void Rows(vexWeaponClass* weapon, float* frame, D3DXVECTOR3* rows) {
    static_cast<MuzzleReader*>(weapon)->GetMuzzlePoint(frame, rows[0], rows[1], rows[2], rows[3]);
  }
};

// The stand-in engine's way to give an entity a box (only boxed entities are picked).
using SetEntityBoxFn = void(__cdecl*)(zorEntityRef* entity, const D3DXVECTOR3& min, const D3DXVECTOR3& max);

DamageInfo g_damage;
int g_damage_count = 0;

long __cdecl Victim(zorEntityRef*, void*, unsigned long message, long arg, unsigned long) {
  if (message == MSG_DAMAGE) {
    g_damage = *reinterpret_cast<const DamageInfo*>(arg);
    ++g_damage_count;
  }
  return 0;
}

template <typename T>
T* Field(vexModuleClass* module, const char* key) {
  vexParam* record = module->GetParam(const_cast<char*>(key));
  return record == nullptr
             ? nullptr
             : *reinterpret_cast<T**>(reinterpret_cast<char*>(record) + wp_laser::layout::kParamData);
}

void CheckMuzzlePoint(vexWeaponClass* weapon) {
  float frame[16];
  for (int i = 0; i < 16; ++i) frame[i] = static_cast<float>(i);
  D3DXVECTOR3 rows[4] = {};
  MuzzleReader::Rows(weapon, frame, rows);
  bool same = true;
  for (int r = 0; r < 4; ++r)
    same = same && rows[r].x == 4 * r && rows[r].y == 4 * r + 1 && rows[r].z == 4 * r + 2;
  Check(same, "GetMuzzlePoint, called by name, gives the first three floats of rows 0 to 3");
}

void CheckSplashDamage(vexWeaponClass* weapon, void* world, void* engine) {
  auto create =
      reinterpret_cast<wp_laser::zorWorld_CreateEntityFn>(GetProcAddress(world, "zorWorld_CreateEntity"));
  auto destroy =
      reinterpret_cast<wp_laser::zorWorld_DestroyEntityFn>(GetProcAddress(world, "zorWorld_DestroyEntity"));
  auto set_box = reinterpret_cast<SetEntityBoxFn>(
      GetProcAddress(engine, "_ZN4host12SetEntityBoxEP12zorEntityRefRK11D3DXVECTOR3S4_"));
  Check(create != nullptr && destroy != nullptr && set_box != nullptr, "the world's entity calls");
  if (create == nullptr || destroy == nullptr || set_box == nullptr) return;
  zorEntityRef* victim = create(0, 0, 0);
  Check(victim != nullptr, "an entity to hit");
  if (victim == nullptr) return;
  victim->position = {10, 0, 0};
  victim->proc = Victim;
  set_box(victim, {-1, -1, -1}, {1, 1, 1});

  *Field<long>(weapon, "splash_radius") = 18;
  *Field<long>(weapon, "splash_damage") = 40;
  D3DXVECTOR3 point = {0, 0, 0};
  // The box's near face is 9 away: falloff 1 - 9/18 = 0.5.
  weapon->SplashDamage(point, 7, nullptr, 1.0f);
  Check(g_damage_count == 1 && g_damage.damage == 20 && g_damage.impulse == 50.0f &&
            g_damage.direction.x == 10 && g_damage.direction.y == 24 && g_damage.damage_flags == 1,
        "SplashDamage, called by name, damages the entity in its radius");
  weapon->SplashDamage(point, 7, victim, 1.0f);
  Check(g_damage_count == 1, "SplashDamage leaves out the entity it is given");
  *Field<long>(weapon, "splash_radius") = 0;
  *Field<long>(weapon, "splash_damage") = 0;
  destroy(victim);
}

// Members the engine calls through the table, called here by name instead.
void CheckNamedMembers(vexLaserClass* laser) {
  laser->vexModuleClass::Setup(const_cast<char*>("laser"), const_cast<char*>(""),
                               const_cast<char*>("wpLaser"), nullptr);
  Check(laser->vexWeaponClass::Identify(const_cast<char*>("WEAPON")) == 1 &&
            laser->vexObjClass::Identify(const_cast<char*>("weapon")) == 0,
        "Identify of the weapon and of the object class, by name");
  Check(laser->vexModuleClass::GetParam(const_cast<char*>("prestep")) == laser->GetParam(25) &&
            laser->vexLaserClass::Create() == 0 && laser->vexWeaponClass::Create() == 0,
        "GetParam and Create by name");
  Check(laser->vexLaserClass::LaserProc(nullptr, nullptr, MSG_SAVE_SIZE, 0, 0) == sizeof(BeamSaveRecord),
        "LaserProc by name answers MSG_SAVE_SIZE with the saved record's size");
}

}  // namespace

extern "C" void __cdecl ClientMain() {
  // wp_laser.dll was loaded with the program, through wp_laser.lib.
  void* world = GetModuleHandleA("hxWorld.dll");
  void* engine = GetModuleHandleA("libhxengine.dll");
  Check(GetModuleHandleA("wp_laser.dll") != nullptr && world != nullptr && engine != nullptr,
        "the program's imports brought in wp_laser.dll and the engine");
  vexObjClass* cls = CreateObjClass();
  Check(cls != nullptr, "CreateObjClass through wp_laser.lib");
  if (cls != nullptr && world != nullptr && engine != nullptr) {
    auto* laser = static_cast<vexLaserClass*>(cls);
    CheckNamedMembers(laser);
    CheckMuzzlePoint(laser);
    CheckSplashDamage(laser, world, engine);
    delete cls;
  }
  client::Finish();
}
