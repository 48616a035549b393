// World: entities, their messages and boxes, and the world's reset.

#include "../engine/world.h"

#include <algorithm>
#include <new>

#include "host_api.h"
#include "internal.h"
#include "world_state.h"

namespace host {
namespace internal {
namespace {
// Keeps the records of the world's entities from creation to release and serves the calls that
// look them up, message them and pick them by box. Creation appends a record to live; destruction
// only flags it and queues it in doomed, and FreeDoomedEntities later takes it out of the lists
// and frees it. Entity pointers from callers pass through Known, or through Alive where a
// destroyed entity must not count. Both live and boxed are sorted by id, which the binary searches
// rely on. Creations, destructions and messages are also emitted as events.
void EmitEntityEvent(EventKind kind, EntityRecord* record) {
  WorldEvent event{};
  event.kind = kind;
  event.entity_id = record->ref.id;
  event.entity = &record->ref;
  event.data = record->data;
  Emit(event);
}

void FreeRecord(EntityRecord* record) {
  World().store.Free(record);
}

// Where the entity of id has its box, or would have it.
std::vector<BoxedEntity>::iterator BoxPlace(std::uint32_t id) {
  auto& boxed = World().boxed;
  return std::lower_bound(boxed.begin(), boxed.end(), id, [](const BoxedEntity& other, std::uint32_t key) {
    return other.record->ref.id < key;
  });
}
}  // namespace

// Made on first use and never deleted, so it outlasts static destructors. ResetWorld assigns into
// the same object, so a reference to it stays valid.
WorldState& World() {
  static auto* world = new WorldState;
  return *world;
}

// Looks the address up in the store instead of reading through it, so the answer does not depend
// on what the pointer leads to.
EntityRecord* Known(const zorEntityRef* entity) {
  if (entity == nullptr) return nullptr;
  // The record starts with the entity, so the addresses are the same.
  return World().store.Find(entity);
}

EntityRecord* Alive(const zorEntityRef* entity) {
  EntityRecord* record = Known(entity);
  return (record != nullptr && !record->destroyed) ? record : nullptr;
}

// Handlers may nest, so the outer id is put back afterwards: if entity 3's handler messages entity
// 5, dispatching_id goes 3, 5, 3. A handler may destroy its own entity, as the record is not freed
// here.
std::int32_t Dispatch(EntityRecord* record, std::uint32_t message, vexMsgArg arg, std::uint32_t aux) {
  if (record->ref.proc == nullptr) return 0;
  WorldState& world = World();
  const std::uint32_t outer_id = world.dispatching_id;
  world.dispatching_id = record->ref.id;
  const std::int32_t answer = record->ref.proc(&record->ref, record->data, message, arg, aux);
  world.dispatching_id = outer_id;
  return answer;
}

// The lists are cleaned before any record is freed, because the sweeps read each record's
// destroyed flag. With nothing doomed it returns at once and leaves kept unused.
void FreeDoomedEntities(std::vector<EntityRecord*>* kept) {
  WorldState& world = World();
  if (world.doomed.empty()) return;
  const auto destroyed = [](const EntityRecord* record) { return record->destroyed; };
  if (kept != nullptr) {
    // kept receives the old list, which still names the records freed below; it must be refilled
    // before it is read again.
    world.live.swap(*kept);
  } else {
    std::erase_if(world.live, destroyed);
  }
  std::erase_if(world.boxed, [destroyed](const BoxedEntity& boxed) { return destroyed(boxed.record); });
  for (EntityRecord* record : world.doomed) FreeRecord(record);
  world.doomed.clear();
}

std::uint32_t DispatchingEntityId() {
  return World().dispatching_id;
}

}  // namespace internal

using internal::World;

// Entities vanish without an EntityDestroyed event, and ids start from 1 again.
void ResetWorld(const WorldSettings& settings) {
  internal::WorldState& world = World();
  world = internal::WorldState{};  // a fresh state, its store emptied: no field can be left over
  world.settings = settings;
  ClearDrawList();
}

// The corners are relative to the entity's position and may come in any order: x values of 4 and
// -4 are stored as -4 and 4.
void SetEntityBox(zorEntityRef* entity, const D3DXVECTOR3& min, const D3DXVECTOR3& max) {
  internal::EntityRecord* record = internal::Known(entity);
  if (record == nullptr) return;
  // A destroyed entity's box is kept too, for GetEntityBox: traces and picks skip it.
  auto place = internal::BoxPlace(record->ref.id);
  // Without a box yet, place is where its id belongs: 5 goes before 7 in a list of 2 and 7. The
  // insert invalidates the old iterator, so the returned one is used.
  if (!record->has_box) place = World().boxed.insert(place, {record, {}, {}});
  record->has_box = true;
  place->min = {std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
  place->max = {std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
}

std::uint32_t NextEntityId() {
  return World().next_id;
}

// Only ever raises the next id: with 10 next, 4 changes nothing and 20 makes it 20. Going back
// could repeat ids and break the sorted order of live.
void SetNextEntityId(std::uint32_t id) {
  std::uint32_t& next = World().next_id;
  if (next != 0) next = std::max(next, id);  // 0: all ids are spent, and stay spent
}

// Still answers for a destroyed entity until it is freed. 0 means null or unknown, as no entity is
// given that id.
std::uint32_t EntityId(const zorEntityRef* entity) {
  const internal::EntityRecord* record = internal::Known(entity);
  return record != nullptr ? record->ref.id : 0;
}

std::size_t EntityCount() {
  return World().live_count;
}

// A separate list in id order, so the caller may create or destroy entities while going through
// it.
std::vector<zorEntityRef*> Entities() {
  std::vector<zorEntityRef*> entities;
  entities.reserve(World().live_count);
  for (internal::EntityRecord* record : World().live) {
    if (!record->destroyed) entities.push_back(&record->ref);
  }
  return entities;
}

// Walks live itself: visit may destroy entities, which only flags them, but must not create any,
// as growing live would invalidate the loop.
void ForEachEntity(const std::function<void(zorEntityRef* entity)>& visit) {
  for (internal::EntityRecord* record : World().live) {
    if (!record->destroyed) visit(&record->ref);
  }
}

}  // namespace host

extern "C" {

// Every refusal comes before the id is taken, so a failed call uses none up.
zorEntityRef* zorWorld_CreateEntity(std::uint32_t kind, std::int32_t size, std::uint32_t options) {
  using host::internal::EntityRecord;
  host::internal::WorldState& world = host::internal::World();
  // Destroyed entities awaiting their free do not count towards the cap.
  if (size < 0 || world.live_count >= world.settings.entity_cap) return nullptr;
  if (host::internal::TakeEntityCreationFault()) return nullptr;
  if (world.next_id == 0) return nullptr;  // every id has been handed out; none is reused

  EntityRecord* record = world.store.Allocate(static_cast<std::size_t>(size));
  if (record == nullptr) return nullptr;
  record->kind = kind;
  record->options = options;
  record->size = size;
  // After the id 0xFFFFFFFF this wraps to 0, which the check above takes as the end of the ids.
  record->ref.id = world.next_id++;
  world.live.push_back(record);
  ++world.live_count;
  host::internal::EmitEntityEvent(host::EventKind::EntityCreated, record);
  return &record->ref;
}

// Going through Alive makes a second call do nothing; otherwise the entity would be counted off
// and queued for freeing twice.
void zorWorld_DestroyEntity(zorEntityRef* entity) {
  host::internal::EntityRecord* record = host::internal::Alive(entity);
  if (record == nullptr) return;
  host::internal::WorldState& world = host::internal::World();
  record->destroyed = true;
  --world.live_count;
  world.doomed.push_back(record);  // freed when the frame ends: the caller may still read it
  host::internal::EmitEntityEvent(host::EventKind::EntityDestroyed, record);
}

// Uses Known, so the data of a destroyed entity can be read until it is freed.
void* zorWorld_GetEntityData(zorEntityRef* entity) {
  host::internal::EntityRecord* record = host::internal::Known(entity);
  return record != nullptr ? record->data : nullptr;
}

zorEntityRef* zorWorld_FindEntity(std::uint32_t id) {
  const auto& live = host::internal::World().live;
  const auto found = std::lower_bound(
      live.begin(), live.end(), id,
      [](const host::internal::EntityRecord* record, std::uint32_t key) { return record->ref.id < key; });
  // The search stops at the first id not below the one asked for, so the match must be confirmed;
  // a flagged entity counts as gone.
  if (found == live.end() || (*found)->ref.id != id || (*found)->destroyed) return nullptr;
  return &(*found)->ref;
}

// The event is emitted before the handler runs, so a message comes ahead of those its handler
// sends in turn.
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

// Fills out in id order up to capacity and returns the number written. The last two parameters are
// ignored, and entities without a box are not found.
std::int32_t zorWorld_PickEntities(const D3DXVECTOR3* min, const D3DXVECTOR3* max, zorEntityRef** out,
                                   std::int32_t capacity, PICK_FILTER, std::uint32_t) {
  if (min == nullptr || max == nullptr || out == nullptr || capacity <= 0) return 0;
  if (!(min->x <= max->x && min->y <= max->y && min->z <= max->z)) return 0;  // inverted or NaN
  std::int32_t count = 0;
  for (const host::internal::BoxedEntity& boxed : host::internal::World().boxed) {
    if (count == capacity) break;
    host::internal::EntityRecord* const record = boxed.record;
    if (record->destroyed) continue;
    const D3DXVECTOR3& p = record->ref.position;
    const D3DXVECTOR3& low = boxed.min;
    const D3DXVECTOR3& high = boxed.max;
    // Touching counts as overlap: at x 10, a box from -1 to 1 spans 9 to 11 and meets a query that
    // starts at 11.
    const bool overlaps = p.x + low.x <= max->x && p.x + high.x >= min->x && p.y + low.y <= max->y &&
                          p.y + high.y >= min->y && p.z + low.z <= max->z && p.z + high.z >= min->z;
    if (overlaps) out[count++] = &record->ref;
  }
  return count;
}

// Gives the box in world space, or the position as both corners when there is none. For an unknown
// entity the outputs are left untouched.
void zorWorld_GetEntityBox(zorEntityRef* entity, D3DXVECTOR3* min, D3DXVECTOR3* max) {
  const host::internal::EntityRecord* record = host::internal::Known(entity);
  if (record == nullptr) return;
  const D3DXVECTOR3& p = record->ref.position;
  D3DXVECTOR3 low = p;
  D3DXVECTOR3 high = p;
  if (record->has_box) {
    // has_box guarantees the entry exists, since it leaves boxed only when the record is freed.
    const host::internal::BoxedEntity& boxed = *host::internal::BoxPlace(record->ref.id);
    low = {p.x + boxed.min.x, p.y + boxed.min.y, p.z + boxed.min.z};
    high = {p.x + boxed.max.x, p.y + boxed.max.y, p.z + boxed.max.z};
  }
  if (min != nullptr) *min = low;
  if (max != nullptr) *max = high;
}

}  // extern "C"
