// World: entities and their messages, geometry registration and the world's reset.

#include "../engine/world.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "host_api.h"
#include "internal.h"
#include "world_state.h"

namespace host {
namespace internal {
namespace {
EventListener& Listener() {
  static auto* listener = new EventListener;
  return *listener;
}

void Report(EventKind kind, std::uint32_t entity_id) {
  WorldEvent event{};
  event.kind = kind;
  event.entity_id = entity_id;
  Emit(event);
}

void FreeRecord(EntityRecord* record) {
  World().known.erase(record);
  delete[] record->data;
  delete record;
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0.0f) || !std::isfinite(length)) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

bool IsZero(const D3DXVECTOR3& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
}  // namespace

WorldState& World() {
  static auto* world = new WorldState;
  return *world;
}

EntityRecord* Known(const zorEntityRef* entity) {
  if (entity == nullptr) return nullptr;
  // The record starts with the entity, so the addresses are the same.
  const auto* record = reinterpret_cast<const EntityRecord*>(entity);
  if (!World().known.contains(record)) return nullptr;
  return const_cast<EntityRecord*>(record);
}

EntityRecord* Alive(const zorEntityRef* entity) {
  EntityRecord* record = Known(entity);
  return (record != nullptr && !record->destroyed) ? record : nullptr;
}

std::int32_t Dispatch(EntityRecord* record, std::uint32_t message, vexMsgArg arg, std::uint32_t aux) {
  if (record->ref.proc == nullptr) return 0;
  WorldState& world = World();
  const std::uint32_t outer_id = world.dispatching_id;
  world.dispatching_id = record->ref.id;
  ++world.dispatch_depth;
  const std::int32_t answer = record->ref.proc(&record->ref, record->data, message, arg, aux);
  --world.dispatch_depth;
  world.dispatching_id = outer_id;
  FreeDoomedEntities();
  return answer;
}

void FreeDoomedEntities() {
  WorldState& world = World();
  if (world.dispatch_depth > 0 || world.in_frame_pass || world.doomed.empty()) return;
  const auto destroyed = [](const EntityRecord* record) { return record->destroyed; };
  std::erase_if(world.live, destroyed);
  std::erase_if(world.boxed, destroyed);
  for (EntityRecord* record : world.doomed) FreeRecord(record);
  world.doomed.clear();
}

std::uint32_t DispatchingEntityId() {
  return World().dispatching_id;
}

void Emit(const WorldEvent& event) {
  if (!Listener()) return;
  WorldEvent sourced = event;
  sourced.source_id = DispatchingEntityId();
  Listener()(sourced);
}
}  // namespace internal

using internal::World;

void SetEventListener(EventListener listener) {
  internal::Listener() = std::move(listener);
}

void ResetWorld(const WorldSettings& settings) {
  internal::WorldState& world = World();
  for (internal::EntityRecord* record : world.live) {
    if (!record->destroyed) internal::FreeRecord(record);  // the destroyed are in doomed
  }
  for (internal::EntityRecord* record : world.doomed) internal::FreeRecord(record);
  world.live.clear();
  world.live_count = 0;
  world.boxed.clear();
  world.doomed.clear();
  world.pass.clear();
  world.by_id.clear();
  world.known.clear();
  world.next_id = 1;
  world.dispatch_depth = 0;
  world.in_frame_pass = false;
  world.dispatching_id = 0;
  world.boxes.clear();
  world.planes.clear();
  world.quads.clear();
  world.explosions.clear();
  world.precached.clear();
  world.camera_position = {0, 0, 0};
  world.camera_direction = {0, 0, 1};
  world.settings = settings;
  ClearDrawList();
}

void AddBox(const D3DXVECTOR3& min, const D3DXVECTOR3& max, std::uint8_t surface_flags,
            std::uint32_t material) {
  const D3DXVECTOR3 low{std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
  const D3DXVECTOR3 high{std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
  World().boxes.push_back({low, high, surface_flags, material});
}

void AddQuad(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3,
             std::uint8_t surface_flags, std::uint32_t material) {
  D3DXVECTOR3 normal = internal::Normalised(internal::Cross(internal::Sub(p1, p0), internal::Sub(p2, p0)));
  if (internal::IsZero(normal)) {
    normal = internal::Normalised(internal::Cross(internal::Sub(p2, p0), internal::Sub(p3, p0)));
  }
  if (internal::IsZero(normal)) return;  // no area, nothing to hit
  World().quads.push_back({{p0, p1, p2, p3}, normal, surface_flags, material});
}

void AddPlane(const D3DXVECTOR3& normal, float offset, std::uint8_t surface_flags, std::uint32_t material) {
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  World().planes.push_back({internal::Normalised(normal), offset / length, surface_flags, material});
}

void SetEntityBox(zorEntityRef* entity, const D3DXVECTOR3& min, const D3DXVECTOR3& max) {
  internal::EntityRecord* record = internal::Known(entity);
  if (record == nullptr) return;
  if (!record->has_box && !record->destroyed) {
    auto& boxed = World().boxed;
    const auto later = std::upper_bound(
        boxed.begin(), boxed.end(), record->ref.id,
        [](std::uint32_t id, const internal::EntityRecord* other) { return id < other->ref.id; });
    boxed.insert(later, record);
  }
  record->has_box = true;
  record->box_min = {std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
  record->box_max = {std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
}

std::uint32_t NextEntityId() {
  return World().next_id;
}

void SetNextEntityId(std::uint32_t id) {
  std::uint32_t& next = World().next_id;
  if (next != 0) next = std::max(next, id);  // 0: all ids are spent, and stay spent
}

std::uint32_t EntityId(const zorEntityRef* entity) {
  const internal::EntityRecord* record = internal::Known(entity);
  return record != nullptr ? record->ref.id : 0;
}

std::size_t EntityCount() {
  return World().live_count;
}

std::vector<zorEntityRef*> Entities() {
  std::vector<zorEntityRef*> entities;
  entities.reserve(World().live_count);
  for (internal::EntityRecord* record : World().live) {
    if (!record->destroyed) entities.push_back(&record->ref);
  }
  return entities;
}

}  // namespace host

extern "C" {

zorEntityRef* zorWorld_CreateEntity(std::uint32_t kind, std::int32_t size, std::uint32_t options) {
  using host::internal::EntityRecord;
  host::internal::WorldState& world = host::internal::World();
  if (size < 0 || world.live_count >= world.settings.entity_cap) return nullptr;
  if (host::internal::TakeEntityCreationFault()) return nullptr;
  if (world.next_id == 0) return nullptr;  // every id has been handed out; none is reused

  auto* record = new (std::nothrow) EntityRecord{};
  if (record == nullptr) return nullptr;
  record->data = new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]();
  if (record->data == nullptr) {
    delete record;
    return nullptr;
  }
  record->kind = kind;
  record->options = options;
  record->size = size;
  record->ref.id = world.next_id++;
  world.live.push_back(record);
  ++world.live_count;
  world.by_id.emplace(record->ref.id, record);
  world.known.insert(record);
  host::internal::Report(host::EventKind::EntityCreated, record->ref.id);
  return &record->ref;
}

void zorWorld_DestroyEntity(zorEntityRef* entity) {
  host::internal::EntityRecord* record = host::internal::Alive(entity);
  if (record == nullptr) return;
  host::internal::WorldState& world = host::internal::World();
  record->destroyed = true;
  world.by_id.erase(record->ref.id);
  --world.live_count;
  world.doomed.push_back(record);
  host::internal::Report(host::EventKind::EntityDestroyed, record->ref.id);
  host::internal::FreeDoomedEntities();
}

void* zorWorld_GetEntityData(zorEntityRef* entity) {
  host::internal::EntityRecord* record = host::internal::Known(entity);
  return record != nullptr ? record->data : nullptr;
}

zorEntityRef* zorWorld_FindEntity(std::uint32_t id) {
  const auto& by_id = host::internal::World().by_id;
  const auto found = by_id.find(id);
  return found != by_id.end() ? &found->second->ref : nullptr;
}

std::int32_t zorWorld_SendMessage(zorEntityRef* entity, std::uint32_t message, vexMsgArg arg,
                                  std::uint32_t aux) {
  host::internal::EntityRecord* record = host::internal::Alive(entity);
  if (record == nullptr) return 0;  // gone entities hear nothing
  host::WorldEvent event{};
  event.kind = host::EventKind::Message;
  event.entity_id = record->ref.id;
  event.message = message;
  event.arg = arg;
  event.aux = aux;
  host::internal::Emit(event);
  return host::internal::Dispatch(record, message, arg, aux);
}

std::int32_t zorWorld_PickEntities(const D3DXVECTOR3* min, const D3DXVECTOR3* max, zorEntityRef** out,
                                   std::int32_t capacity, PICK_FILTER, std::uint32_t) {
  if (min == nullptr || max == nullptr || out == nullptr || capacity <= 0) return 0;
  if (!(min->x <= max->x && min->y <= max->y && min->z <= max->z)) return 0;  // inverted or NaN
  std::int32_t count = 0;
  for (host::internal::EntityRecord* record : host::internal::World().boxed) {
    if (count == capacity) break;
    if (record->destroyed) continue;
    const D3DXVECTOR3& p = record->ref.position;
    const bool overlaps = p.x + record->box_min.x <= max->x && p.x + record->box_max.x >= min->x &&
                          p.y + record->box_min.y <= max->y && p.y + record->box_max.y >= min->y &&
                          p.z + record->box_min.z <= max->z && p.z + record->box_max.z >= min->z;
    if (overlaps) out[count++] = &record->ref;
  }
  return count;
}

void zorWorld_GetEntityBox(zorEntityRef* entity, D3DXVECTOR3* min, D3DXVECTOR3* max) {
  const host::internal::EntityRecord* record = host::internal::Known(entity);
  if (record == nullptr) return;
  const D3DXVECTOR3& p = record->ref.position;
  const D3DXVECTOR3 low =
      record->has_box ? D3DXVECTOR3{p.x + record->box_min.x, p.y + record->box_min.y, p.z + record->box_min.z}
                      : p;
  const D3DXVECTOR3 high =
      record->has_box ? D3DXVECTOR3{p.x + record->box_max.x, p.y + record->box_max.y, p.z + record->box_max.z}
                      : p;
  if (min != nullptr) *min = low;
  if (max != nullptr) *max = high;
}

}  // extern "C"
