#pragma once
// The weapon base: the ten parameters common to weapons, the muzzle frame, the world
// explosion and radius (splash) damage.

#include <cstdint>

#include "../engine/vecmath.h"
#include "zorObjClass.h"

struct zorEntityRef;
struct zorSurfaceInfo;

class WPL_EXPORT vexWeaponClass : public vexObjClass {
 public:
  vexWeaponClass();
  void* ScalarDeletingDestructor(unsigned flags) override;
  ~vexWeaponClass();

  int Identify(const char* kind) override;

  // frame: the muzzle frame, 16 floats; row 2 the direction, row 3 the position.
  virtual zorEntityRef* Fire(float* frame, std::uint32_t owner_id, float damage_scale);
  virtual void Explode(D3DXVECTOR3& point, D3DXVECTOR3& normal, D3DXVECTOR3& velocity,
                       zorSurfaceInfo* surface, std::uint32_t owner_id, float damage_scale);
  virtual void LoadEffects();
  virtual int GetMat();

  void SplashDamage(D3DXVECTOR3& point, std::uint32_t owner_id, zorEntityRef* skip, float damage_scale);

  float velocity;
  std::int32_t damage;
  std::int32_t splash_radius;
  std::int32_t splash_damage;
  std::int32_t mat_weapon;
  float impulse;
  float rot_impulse;
  std::int32_t signature;
  bool effects_loaded;
  std::int32_t slowdown_enabled;
  std::int32_t flame_weapon;

 protected:
  void GetMuzzlePoint(const float* frame, D3DXVECTOR3& row0, D3DXVECTOR3& row1, D3DXVECTOR3& row2,
                      D3DXVECTOR3& row3);

 private:
  WPL_LOCAL void SplashStep(const D3DXVECTOR3& point, std::uint32_t owner_id, const zorEntityRef* skip,
                            float damage_scale, bool round_distance);
};
