#pragma once
// World services and the records that cross between the world and its entities.
// On an ILP32 build every record has the engine's exact layout; on LP64 only the
// fields that hold pointers move.

#include <cstddef>
#include <cstdint>

#include "export.h"
#include "vecmath.h"

struct zorEntityRef;

// Message argument: a 32-bit word on the engine's platform, wide enough for an address here.
using vexMsgArg = std::intptr_t;
using zorEntityProc = std::int32_t (*)(zorEntityRef* entity, void* data, std::uint32_t message, vexMsgArg arg,
                                       std::uint32_t aux);

// An entity record, owned by the world.
struct zorEntityRef {
  std::uint32_t flags;
  std::uint32_t flags2;
  D3DXVECTOR3 position;
  std::uint32_t id;
  std::uint32_t reserved[2];
  zorEntityProc proc;
};

// Entity flag bit: beams reflect off an entity that has it.
constexpr std::uint32_t ENTITY_REFLECTS = 0x10000;
// Surface flag bit: the surface never reflects a beam.
constexpr std::uint8_t SURFACE_NO_REFLECT = 0x04;
// zorSurfaceInfo::kind of a trace that hit an entity.
constexpr std::int32_t SURFACE_KIND_ENTITY = 4;

// What a trace hit.
struct zorSurfaceInfo {
  std::int32_t kind;
  std::uint8_t surface_flags;
  std::uint8_t pad[3];
  std::uint32_t material;
  zorEntityRef* entity;
  float fraction;  // of the traced segment, 0..1
  std::uint32_t reserved[3];
};

// Payload of MSG_DAMAGE; 44 bytes on every build.
struct DamageInfo {
  std::int32_t damage;
  float impulse;
  std::uint8_t reserved[4];
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  std::uint16_t damage_flags;
  std::uint8_t pad[2];
  std::int32_t terminator;
};

enum PICK_FILTER : std::int32_t {
  PICK_ALL = 0,
  PICK_ENTITIES = 1,
};

static_assert(sizeof(DamageInfo) == 44);
static_assert(offsetof(DamageInfo, origin) == 12 && offsetof(DamageInfo, direction) == 24);
static_assert(offsetof(DamageInfo, damage_flags) == 36 && offsetof(DamageInfo, terminator) == 40);
static_assert(offsetof(zorEntityRef, flags2) == 4 && offsetof(zorEntityRef, position) == 8);
static_assert(offsetof(zorSurfaceInfo, surface_flags) == 4);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(zorEntityRef, proc) == 32);
static_assert(offsetof(zorSurfaceInfo, entity) == 12 && sizeof(zorSurfaceInfo) == 32);
#endif

extern "C" {
// A new entity with a zero-filled data block of size bytes, or null; allowed inside a handler.
ENGINE_API zorEntityRef* zorWorld_CreateEntity(std::uint32_t kind, std::int32_t size, std::uint32_t options);
// Destroys the entity; its memory stays readable until the frame ends (the next one, outside a frame).
ENGINE_API void zorWorld_DestroyEntity(zorEntityRef* entity);
ENGINE_API void* zorWorld_GetEntityData(zorEntityRef* entity);
ENGINE_API zorEntityRef* zorWorld_FindEntity(std::uint32_t id);
// Handled before it returns; the handler's answer, 0 for an entity without a handler.
ENGINE_API std::int32_t zorWorld_SendMessage(zorEntityRef* entity, std::uint32_t message, vexMsgArg arg,
                                             std::uint32_t aux);
// Non-zero on a hit: end becomes the hit point, normal the unit normal, surface is filled.
ENGINE_API std::int32_t zorWorld_FindIntersection(const D3DXVECTOR3* start, D3DXVECTOR3* end,
                                                  D3DXVECTOR3* normal, zorSurfaceInfo* surface,
                                                  std::uint32_t skip_id, std::uint32_t mask,
                                                  std::int32_t entities);
// Fills at most capacity entries with entities whose box overlaps [min, max]; returns their number.
ENGINE_API std::int32_t zorWorld_PickEntities(const D3DXVECTOR3* min, const D3DXVECTOR3* max,
                                              zorEntityRef** out, std::int32_t capacity, PICK_FILTER filter,
                                              std::uint32_t options);
ENGINE_API void zorWorld_GetEntityBox(zorEntityRef* entity, D3DXVECTOR3* min, D3DXVECTOR3* max);
ENGINE_API std::int32_t zorWorld_Explode(std::int32_t material, const D3DXVECTOR3* point,
                                         const D3DXVECTOR3* normal, const D3DXVECTOR3* velocity,
                                         const zorSurfaceInfo* surface, std::uint32_t owner,
                                         std::int32_t damage, float impulse, float rot_impulse,
                                         std::int32_t signature, std::uint8_t flags);
// First output: the camera's world position; second: its view direction.
ENGINE_API void zorWorld_GetClientCamera(void* position, void* direction);
ENGINE_API void zorWorld_PrecacheMatWeapon(std::int32_t material);
}
