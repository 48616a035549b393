/*
 * Records the positions of entities given a fly effect: CreateFlyEffect opens a path with the
 * entity's position, and Sample extends the living paths.
 */
#include "fly_effect_trail.h"

#include "../engine/world.h"
#include "../host/host_api.h"

namespace sandbox {
namespace {
// Enough for long storms; past it paths stop growing rather than memory.
constexpr std::size_t kMaxPoints = 4'000'000;
}  // namespace

int FlyEffectTrail::CreateFlyEffect(zorEntityRef* entity) {
  const std::uint32_t id = host::EntityId(entity);
  if (id == 0) return 0;
  Path& path = paths_[id];
  path.points.push_back(entity->position);
  ++points_;
  return 1;
}

void FlyEffectTrail::Sample() {
  for (auto& [id, path] : paths_) {
    if (!path.alive) continue;
    const zorEntityRef* entity = zorWorld_FindEntity(id);
    if (entity == nullptr) {
      path.alive = false;
      continue;
    }
    // Tested after the lookup, so a path whose entity is gone is marked even once the cap is
    // reached.
    if (points_ >= kMaxPoints) continue;
    path.points.push_back(entity->position);
    ++points_;
  }
}

}  // namespace sandbox
