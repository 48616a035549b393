// The world explosion at the end of a shot and the radius damage around it.

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "../engine/messages.h"
#include "../engine/world.h"
#include "weapon_class.h"

namespace {

// One blast damages at most this many entities; further ones in the box are not reached.
constexpr int kPickCapacity = 32;
constexpr std::uint32_t kPickOptions = 4;
constexpr float kDirectionLift = 24.0f;  // aims the push a little upwards

// In the int range; NaN gives nan_value. Converting out-of-range values would be undefined.
std::int32_t ClampToInt(double value, std::int32_t nan_value) {
  // Must come first: NaN fails both range tests below and would reach the cast.
  if (std::isnan(value)) return nan_value;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<std::int32_t>(value);  // truncates toward zero
}

// Saturates to infinity instead of converting an out-of-range double.
float ToFloat(double value) {
  // NaN fails both comparisons and is passed on as NaN.
  if (value > static_cast<double>(FLT_MAX)) return INFINITY;
  if (value < -static_cast<double>(FLT_MAX)) return -INFINITY;
  return static_cast<float>(value);
}

// Distance along one axis from p to the interval, 0 inside it: p = 5 against 10..20 gives 5. The
// three gaps together lead to the nearest point of an entity's box.
double AxisGap(float p, float lo, float hi) {
  if (p < lo) return static_cast<double>(lo) - static_cast<double>(p);
  if (p > hi) return static_cast<double>(p) - static_cast<double>(hi);
  return 0.0;
}

}  // namespace

void vexWeaponClass::Explode(D3DXVECTOR3& point, D3DXVECTOR3& normal, D3DXVECTOR3& shot_velocity,
                             zorSurfaceInfo* surface, std::uint32_t owner_id, float damage_scale) {
  // Rounds up, so damage 10 at scale 0.25 gives 2.5 and then 3. The floor of 1 below also covers a
  // zero or negative product.
  std::int32_t direct =
      ClampToInt(std::ceil(static_cast<double>(damage) * static_cast<double>(damage_scale)), 1);
  if (direct < 1) direct = 1;
  const float scaled_impulse = damage_scale * impulse;
  const float scaled_rot_impulse = damage_scale * rot_impulse;
  const std::uint8_t flags = flame_weapon != 0 ? DAMAGE_FLAME : 0;
  zorWorld_Explode(mat_weapon, &point, &normal, &shot_velocity, surface, owner_id, direct, scaled_impulse,
                   scaled_rot_impulse, signature, flags);
  // Besides saving the query, this keeps a zero radius out of the division in SplashStep.
  if (splash_radius == 0) return;
  // The entity on the struck surface is left out of the splash, as that surface already went to
  // zorWorld_Explode with the direct damage.
  SplashStep(point, owner_id, surface != nullptr ? surface->entity : nullptr, damage_scale, true);
}

// Radius damage without the world explosion; the caller names the entity to spare, and the
// distance keeps its double precision.
void vexWeaponClass::SplashDamage(D3DXVECTOR3& point, std::uint32_t owner_id, zorEntityRef* skip,
                                  float damage_scale) {
  if (splash_radius == 0) return;
  SplashStep(point, owner_id, skip, damage_scale, false);
}

void vexWeaponClass::SplashStep(const D3DXVECTOR3& point, std::uint32_t owner_id, const zorEntityRef* skip,
                                float damage_scale, bool round_distance) {
  const float r = static_cast<float>(splash_radius);
  const D3DXVECTOR3 box_min = {point.x - r, point.y - r, point.z - r};
  const D3DXVECTOR3 box_max = {point.x + r, point.y + r, point.z + r};
  zorEntityRef* found[kPickCapacity] = {};
  int count = zorWorld_PickEntities(&box_min, &box_max, found, kPickCapacity, PICK_ENTITIES, kPickOptions);
  if (count <= 0) return;
  // Keeps the loop inside found even if the reported count exceeds the capacity.
  if (count > kPickCapacity) count = kPickCapacity;

  const double radius = static_cast<double>(splash_radius);
  DamageInfo info;
  for (int i = 0; i < count; ++i) {
    zorEntityRef* entity = found[i];
    if (entity == nullptr || entity == skip) continue;
    D3DXVECTOR3 lo{};
    D3DXVECTOR3 hi{};
    zorWorld_GetEntityBox(entity, &lo, &hi);
    const double gx = AxisGap(point.x, lo.x, hi.x);
    const double gy = AxisGap(point.y, lo.y, hi.y);
    const double gz = AxisGap(point.z, lo.z, hi.z);
    const double distance = std::sqrt(gx * gx + gy * gy + gz * gz);
    // The query used a cube, so its corners lie outside the sphere: with radius 100, gaps of 80,
    // 80 and 0 make about 113 and are dropped.
    if (distance > radius) continue;  // exactly at the radius still hits
    const double falloff_distance =
        round_distance ? static_cast<double>(static_cast<float>(distance)) : distance;
    // Linear from 1 at the box to 0 at the radius: distance 25 of 100 gives 0.75, so splash_damage
    // 40 at scale 1 becomes 30.
    const double falloff = 1.0 - falloff_distance / radius;

    std::memset(&info, 0, sizeof(info));  // the bytes the record leaves unwritten stay zero
    // Truncated, with no minimum of 1 as for direct damage; an entity at the very edge still gets
    // the message, with damage 0.
    info.damage =
        ClampToInt(static_cast<double>(splash_damage) * falloff * static_cast<double>(damage_scale), 0);
    info.impulse = ToFloat(falloff * static_cast<double>(impulse) * static_cast<double>(damage_scale));
    info.origin = point;
    // Runs from the blast to the entity's position and is not normalized, so the fixed lift tilts
    // near targets more than far ones.
    info.direction = {entity->position.x - point.x, entity->position.y - point.y + kDirectionLift,
                      entity->position.z - point.z};
    info.damage_flags = flame_weapon != 0 ? DAMAGE_SPLASH | DAMAGE_FLAME : DAMAGE_SPLASH;
    info.terminator = 0;
    zorWorld_SendMessage(entity, MSG_DAMAGE, reinterpret_cast<vexMsgArg>(&info), owner_id);
  }
}
