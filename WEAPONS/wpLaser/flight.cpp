// A beam's frame: lifetime, trace, reflection with random deviation and splitting, explosion.

#include <cstring>

#include "../../engine/kernel.h"
#include "../../engine/vec3.h"
#include "../../engine/vecmath.h"
#include "../../engine/world.h"
#include "wpLaser.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRandScale = 1.0f / 32767.0f;
constexpr double kMinTiltAxis = 0.0001;  // not a single-precision constant: compared in double
constexpr float kSplitIntensity = 0.8f;

// Draws one random angle in [-a, a].
float RandomAngle(float a) {
  return -a + static_cast<float>(vexRandom_Rand()) * (a - (-a)) * kRandScale;
}

void RotateAbout(D3DXVECTOR3& v, const D3DXVECTOR3& axis, float angle) {
  D3DXMATRIX m;
  D3DXMatrixRotationAxis(&m, &axis, angle);
  D3DXVECTOR3 turned;
  D3DXVec3TransformCoord(&turned, &v, &m);
  v = turned;
}

}  // namespace

[[gnu::used]] void vexLaserClass::RandomRotate(D3DXVECTOR3& v, const D3DXVECTOR3& normal,
                                               const D3DXVECTOR3& incoming) {
  const float a = deflect_rnd * kDegToRad;
  RotateAbout(v, normal, RandomAngle(a));

  const D3DXVECTOR3 tilt = vec3::Cross(normal, incoming);
  const float len = vec3::Length(tilt);
  if (static_cast<double>(len) < kMinTiltAxis) return;  // head-on: no tilt axis, and no second number drawn

  RotateAbout(v, vec3::Scale(tilt, 1.0f / len), RandomAngle(a));
}

bool vexLaserClass::MakeSplitBeam(const zorEntityRef* parent, const laser_data* data,
                                  const D3DXVECTOR3& deviated, const D3DXVECTOR3& normal) {
  D3DXVECTOR3 w = deviated;
  RandomRotate(w, normal, data->velocity);  // each split beam draws its own angles

  zorEntityRef* child = zorWorld_CreateEntity(BEAM_ENTITY_KIND, sizeof(laser_data), 0);
  if (child == nullptr) return false;
  child->flags = BEAM_FLAGS_SPLIT;
  child->proc = BeamProc;
  child->position = parent->position;
  child->flags2 = BEAM_FLAGS2;

  auto* child_data = static_cast<laser_data*>(zorWorld_GetEntityData(child));
  child_data->velocity = w;
  child_data->owner_id = data->owner_id;
  child_data->damage_scale = data->damage_scale / static_cast<float>(splitting);
  child_data->deflections_left = data->deflections_left;
  child_data->laser_class = this;
  child_data->intensity = data->intensity;
  child_data->timer_channel = data->timer_channel;
  return true;
}

void vexLaserClass::UpdateBeam(zorEntityRef* entity, laser_data* data) {
  zorSurfaceInfo surface;
  std::memset(&surface, 0, sizeof(surface));
  D3DXVECTOR3 end;
  D3DXVECTOR3 normal{0.0f, 0.0f, 0.0f};  // stays zero on expiry: no surface was traced

  // Unsigned sum, so a huge tick count wraps instead of overflowing.
  data->elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(data->elapsed) +
                                            vexTimer_GetDeltaTicks(data->timer_channel));
  bool explode = data->elapsed >= BEAM_LIFETIME;
  if (explode) {
    end = entity->position;
  } else {
    const float dt = vexTimer_GetDeltaTime(data->timer_channel);
    end = vec3::Add(entity->position, vec3::Scale(data->velocity, dt));
    if (zorWorld_FindIntersection(&entity->position, &end, &normal, &surface, 0, 0xFFFFFFFFu, 1) == 0) {
      entity->position = end;
      return;
    }
    explode = data->deflections_left == 0 || (surface.surface_flags & SURFACE_NO_REFLECT) != 0 ||
              (surface.kind == SURFACE_KIND_ENTITY && surface.entity != nullptr &&
               (surface.entity->flags & ENTITY_REFLECTS) == 0);
  }

  if (explode) {
    // Explode sends damage messages whose handlers may create or destroy entities: take what it
    // needs out of the data block first, and touch neither record after the beam is destroyed.
    D3DXVECTOR3 velocity = data->velocity;
    const std::uint32_t owner_id = data->owner_id;
    const float damage_scale = data->damage_scale;
    Explode(end, normal, velocity, &surface, owner_id, damage_scale);
    zorWorld_DestroyEntity(entity);
    return;
  }

  // Wraps rather than overflows for a beam that was given a negative count.
  data->deflections_left = static_cast<std::int32_t>(static_cast<std::uint32_t>(data->deflections_left) - 1u);
  entity->position = vec3::Add(end, normal);
  D3DXVECTOR3 v = data->velocity;
  if (deflect_rnd > 0.0f) {
    RandomRotate(v, normal, data->velocity);
    if (splitting != 0) data->intensity *= kSplitIntensity;
    for (std::int32_t i = 0; i < splitting; ++i) {
      if (!MakeSplitBeam(entity, data, v, normal)) break;
    }
  }
  const float vn = vec3::Dot(v, normal);
  data->velocity = {v.x - 2.0f * vn * normal.x, v.y - 2.0f * vn * normal.y, v.z - 2.0f * vn * normal.z};
}
