/*
 * Launches a beam: creates the entity, fills it from the firing frame and the class's parameters,
 * may attach a fly effect, then takes the owner's timer channel.
 */
#include "../../engine/messages.h"
#include "wpLaser.h"

vexVariable* g_FlyEffectsVar = nullptr;

namespace {

// Without a registered variable the default "1" holds.
bool FlyEffectsOn() {
  return g_FlyEffectsVar == nullptr || g_FlyEffectsVar->int_value != 0;
}

}  // namespace

zorEntityRef* vexLaserClass::Fire(float* frame, std::uint32_t owner_id, float damage_scale) {
  // Rows 2 and 3 of a 4x4 frame. The direction is not normalised here, so a row of length 2
  // doubles the speed.
  const D3DXVECTOR3 direction{frame[8], frame[9], frame[10]};
  const D3DXVECTOR3 muzzle{frame[12], frame[13], frame[14]};

  zorEntityRef* entity =
      zorWorld_CreateEntity(BEAM_ENTITY_KIND, static_cast<std::int32_t>(sizeof(laser_data)), 0);
  if (entity == nullptr) return nullptr;

  entity->position = muzzle;
  entity->flags = BEAM_FLAGS_FIRED;
  entity->proc = BeamProc;
  entity->flags2 = BEAM_FLAGS2;

  // Fresh blocks are zero-filled: elapsed and spare start at 0.
  auto* data = static_cast<laser_data*>(zorWorld_GetEntityData(entity));
  data->velocity = {direction.x * velocity, direction.y * velocity, direction.z * velocity};
  data->owner_id = owner_id;
  data->damage_scale = damage_scale;
  data->deflections_left = deflects;
  data->intensity = 1.0f;
  // BeamProc dispatches through this pointer, so the class object must outlive the beam.
  data->laser_class = this;

  if (slowdown_enabled == 0) entity->flags2 |= BEAM_FLAGS2_NO_SLOWDOWN;

  if (fly_effect_class != nullptr && FlyEffectsOn()) fly_effect_class->CreateFlyEffect(entity);

  zorEntityRef* owner = zorWorld_FindEntity(owner_id);
  // If the owner is not found, the beam runs on channel 0.
  data->timer_channel = owner != nullptr ? zorWorld_SendMessage(owner, MSG_GET_TIMER, 0, 0) : 0;
  return entity;
}
