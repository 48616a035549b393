/*
 * Holds the weapon base's defaults, its parameter records and the plain behaviour that concrete
 * guns build on. A derived constructor runs after this one, so its parameters are added behind
 * these, and a gun that shoots must override Fire, since the base version creates nothing and
 * returns null.
 */
#include <new>

#include "../engine/world.h"
#include "weapon_class.h"

vexWeaponClass::vexWeaponClass()
    : velocity(0.0f),
      damage(10),
      splash_radius(0),
      splash_damage(0),
      mat_weapon(0),
      impulse(100.0f),
      rot_impulse(5.0f),
      signature(0),
      effects_loaded(false),
      slowdown_enabled(1),
      flame_weapon(0) {
  // The order of the records is the order of the module file, not of the fields.
  AddParam(new (std::nothrow) vexParam("damage", &damage, -1));
  AddParam(new (std::nothrow) vexParam("splash_radius", &splash_radius, -1));
  AddParam(new (std::nothrow) vexParam("splash_damage", &splash_damage, -1));
  AddParam(new (std::nothrow) vexParam("velocity", &velocity, -1));
  AddParam(new (std::nothrow) vexParam("mat_weapon", &mat_weapon, -1));
  AddParam(new (std::nothrow) vexParam("signature", &signature, -1));
  AddParam(new (std::nothrow) vexParam("impulse", &impulse, -1));
  AddParam(new (std::nothrow) vexParam("rot_impulse", &rot_impulse, -1));
  AddParam(new (std::nothrow) vexParam("slowdown_enabled", &slowdown_enabled, -1));
  AddParam(new (std::nothrow) vexParam("flame_weapon", &flame_weapon, -1));
}

void* vexWeaponClass::ScalarDeletingDestructor(unsigned flags) {
  return DestroySelf(this, flags);
}

vexWeaponClass::~vexWeaponClass() = default;

// A null kind is answered with 0 before CompareKeys can see it.
int vexWeaponClass::Identify(const char* kind) {
  return (kind != nullptr && CompareKeys(kind, "weapon") == 0) ? 1 : 0;
}

zorEntityRef* vexWeaponClass::Fire(float*, std::uint32_t, float) {
  return nullptr;
}

// Precaches once per object: after the first call the flag stops further work, even if mat_weapon
// has changed since.
void vexWeaponClass::LoadEffects() {
  if (effects_loaded) return;
  zorWorld_PrecacheMatWeapon(mat_weapon);
  effects_loaded = true;
}

int vexWeaponClass::GetMat() {
  return mat_weapon;
}

void vexWeaponClass::GetMuzzlePoint(const float* frame, D3DXVECTOR3& row0, D3DXVECTOR3& row1,
                                    D3DXVECTOR3& row2, D3DXVECTOR3& row3) {
  D3DXVECTOR3* rows[4] = {&row0, &row1, &row2, &row3};
  // Rows are four floats apart and the fourth is dropped, so row 3, the position, comes from
  // frame[12] to frame[14].
  for (int k = 0; k < 4; ++k) *rows[k] = {frame[4 * k], frame[4 * k + 1], frame[4 * k + 2]};
}
