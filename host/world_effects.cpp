// What the world records of weapons: explosions with their direct damage, precached
// materials, and the client camera it reports.

#include <cstring>

#include "../engine/messages.h"
#include "../engine/world.h"
#include "host_api.h"
#include "internal.h"
#include "world_state.h"

namespace host {

// Stores explosions, precached materials and the client camera in the world state and hands them
// back on request. An explosion is recorded first, then emitted as an event, and last sent as a
// damage message to the entity it struck, if there is one. The lists grow in call order;
// explosions are dropped by ClearExplosions, and a world reset empties both.
void SetCamera(const D3DXVECTOR3& position, const D3DXVECTOR3& direction) {
  internal::World().camera_position = position;
  internal::World().camera_direction = direction;
}

// The world's own list, not a copy: later explosions and ClearExplosions show through the
// reference.
const std::vector<ExplosionRecord>& Explosions() {
  return internal::World().explosions;
}

void ClearExplosions() {
  internal::World().explosions.clear();
}
const std::vector<std::int32_t>& PrecachedMaterials() {
  return internal::World().precached;
}

}  // namespace host

extern "C" {

// Null pointers leave their fields zero. The result is 1 whether or not an entity was hit.
std::int32_t zorWorld_Explode(std::int32_t material, const D3DXVECTOR3* point, const D3DXVECTOR3* normal,
                              const D3DXVECTOR3* velocity, const zorSurfaceInfo* surface, std::uint32_t owner,
                              std::int32_t damage, float impulse, float rot_impulse, std::int32_t signature,
                              std::uint8_t flags) {
  host::ExplosionRecord record{};
  record.material = material;
  if (point != nullptr) record.point = *point;
  if (normal != nullptr) record.normal = *normal;
  if (velocity != nullptr) record.velocity = *velocity;
  if (surface != nullptr) record.surface = *surface;
  record.owner = owner;
  record.damage = damage;
  record.impulse = impulse;
  record.rot_impulse = rot_impulse;
  record.signature = signature;
  record.flags = flags;

  auto& explosions = host::internal::World().explosions;
  explosions.push_back(record);
  host::WorldEvent event{};
  event.kind = host::EventKind::Explosion;
  event.entity_id = host::EntityId(record.surface.entity);
  // Points into the vector, so it holds only until the list next grows or is cleared. That is why
  // the event goes out before the damage, whose handler may set off another explosion.
  event.explosion = &explosions.back();
  host::internal::Emit(event);

  if (record.surface.entity != nullptr) {
    DamageInfo info{};
    info.damage = damage;
    info.impulse = impulse;
    info.origin = record.point;
    info.direction = record.velocity;
    info.damage_flags = flags;
    // info lives on this stack, so a handler must copy what it wants to keep. The owner travels as
    // aux.
    zorWorld_SendMessage(record.surface.entity, MSG_DAMAGE, reinterpret_cast<vexMsgArg>(&info), owner);
  }
  return 1;
}

// Either pointer may be null; otherwise it needs room for a whole D3DXVECTOR3.
void zorWorld_GetClientCamera(void* position, void* direction) {
  const host::internal::WorldState& world = host::internal::World();
  if (position != nullptr) std::memcpy(position, &world.camera_position, sizeof(D3DXVECTOR3));
  if (direction != nullptr) std::memcpy(direction, &world.camera_direction, sizeof(D3DXVECTOR3));
}

// Repeated materials are listed again, once per call.
void zorWorld_PrecacheMatWeapon(std::int32_t material) {
  host::internal::World().precached.push_back(material);
}

}  // extern "C"
