// World: entities, messages, picks, explosions and the camera.

#include "../engine/world.h"

#include "host_api.h"
#include "internal.h"

namespace host {
namespace {
EventListener& Listener() {
  static auto* listener = new EventListener;
  return *listener;
}
}  // namespace

void SetEventListener(EventListener listener) {
  Listener() = std::move(listener);
}

namespace internal {
std::uint32_t DispatchingEntityId() {
  return 0;
}
void Emit(const WorldEvent& event) {
  if (Listener()) Listener()(event);
}
}  // namespace internal

void ResetWorld(const WorldSettings&) {}
void AddBox(const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint8_t, std::uint32_t) {}
void AddQuad(const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint8_t,
             std::uint32_t) {}
void AddPlane(const D3DXVECTOR3&, float, std::uint8_t, std::uint32_t) {}
void SetEntityBox(zorEntityRef*, const D3DXVECTOR3&, const D3DXVECTOR3&) {}
std::uint32_t EntityId(const zorEntityRef* entity) {
  return entity != nullptr ? entity->id : 0;
}
std::size_t EntityCount() {
  return 0;
}
std::vector<zorEntityRef*> Entities() {
  return {};
}
void SetCamera(const D3DXVECTOR3&, const D3DXVECTOR3&) {}
const std::vector<ExplosionRecord>& Explosions() {
  static const std::vector<ExplosionRecord> none;
  return none;
}
const std::vector<std::int32_t>& PrecachedMaterials() {
  static const std::vector<std::int32_t> none;
  return none;
}

}  // namespace host

extern "C" {
zorEntityRef* zorWorld_CreateEntity(std::uint32_t, std::int32_t, std::uint32_t) {
  return nullptr;
}
void zorWorld_DestroyEntity(zorEntityRef*) {}
void* zorWorld_GetEntityData(zorEntityRef*) {
  return nullptr;
}
zorEntityRef* zorWorld_FindEntity(std::uint32_t) {
  return nullptr;
}
std::int32_t zorWorld_SendMessage(zorEntityRef*, std::uint32_t, vexMsgArg, std::uint32_t) {
  return 0;
}
std::int32_t zorWorld_PickEntities(const D3DXVECTOR3*, const D3DXVECTOR3*, zorEntityRef**, std::int32_t,
                                   PICK_FILTER, std::uint32_t) {
  return 0;
}
void zorWorld_GetEntityBox(zorEntityRef*, D3DXVECTOR3*, D3DXVECTOR3*) {}
std::int32_t zorWorld_Explode(std::int32_t, const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*,
                              const zorSurfaceInfo*, std::uint32_t, std::int32_t, float, float, std::int32_t,
                              std::uint8_t) {
  return 0;
}
void zorWorld_GetClientCamera(void*, void*) {}
void zorWorld_PrecacheMatWeapon(std::int32_t) {}
}
