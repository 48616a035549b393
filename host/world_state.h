#pragma once
// The world's inner records, shared by the world services, the tracer and the frame driver.

#include <cstdint>
#include <vector>

#include "../engine/world.h"
#include "entity_store.h"
#include "host_api.h"

namespace host::internal {

// An entity. Standard layout with the record first, so a zorEntityRef* is the record's address.
// Its box is kept apart (BoxedEntity): a frame's passes load every record, few have a box.
struct EntityRecord {
  zorEntityRef ref;
  std::uint32_t kind;
  std::uint32_t options;
  unsigned char* data;
  std::int32_t size;
  bool has_box;
  bool destroyed;
};

// An entity with a box, relative to its position.
struct BoxedEntity {
  EntityRecord* record;
  D3DXVECTOR3 min;
  D3DXVECTOR3 max;
};

struct GeometryBox {
  D3DXVECTOR3 min;
  D3DXVECTOR3 max;
  std::uint8_t surface_flags;
  std::uint32_t material;
};

struct GeometryPlane {
  D3DXVECTOR3 normal;  // unit
  float offset;
  std::uint8_t surface_flags;
  std::uint32_t material;
};

struct GeometryQuad {
  D3DXVECTOR3 corner[4];
  D3DXVECTOR3 normal;  // unit, from the corners' winding
  std::uint8_t surface_flags;
  std::uint32_t material;
};

struct WorldState {
  WorldSettings settings;
  std::uint32_t next_id = 1;
  // Creation order. A destroyed entity stays in live and boxed, flagged, until it is freed, so a
  // destruction costs no search; walkers skip the flagged ones.
  // Ids only grow, so live is sorted by id as well.
  std::vector<EntityRecord*> live;
  std::vector<BoxedEntity> boxed;  // the ones with a box, by id: what traces and picks see
  std::size_t live_count = 0;      // entries of live not destroyed
  EntityStore store;               // every record live or awaiting its free, with its data block
  // Destroyed, freed when a frame ends (or the world is reset): whoever picked, traced or was
  // handed one may still read it until then.
  std::vector<EntityRecord*> doomed;
  std::vector<EntityRecord*> kept;  // the live list the frame driver gathers for the frame's end, reused
  std::uint32_t dispatching_id = 0;

  std::vector<GeometryBox> boxes;
  std::vector<GeometryPlane> planes;
  std::vector<GeometryQuad> quads;

  std::vector<ExplosionRecord> explosions;
  std::vector<std::int32_t> precached;
  D3DXVECTOR3 camera_position{0, 0, 0};
  D3DXVECTOR3 camera_direction{0, 0, 1};
};

WorldState& World();

// The record behind an entity pointer the world handed out and has not freed; else null.
EntityRecord* Known(const zorEntityRef* entity);
// Like Known, but null also for an entity already destroyed.
EntityRecord* Alive(const zorEntityRef* entity);

// Runs the entity's handler (0 without one); no event is reported.
std::int32_t Dispatch(EntityRecord* record, std::uint32_t message, vexMsgArg arg, std::uint32_t aux);
// Frees destroyed entities; the frame driver calls it when a frame ends, outside any handler.
// kept, when given, is live without the destroyed ones, in its order: it becomes live, and no
// sweep of live is made.
void FreeDoomedEntities(std::vector<EntityRecord*>* kept);

}  // namespace host::internal
