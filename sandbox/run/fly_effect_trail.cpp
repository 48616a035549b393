#include "run/fly_effect_trail.h"

#include "../../engine/world.h"
#include "../../host/host_api.h"

namespace sandbox {
namespace {
// Enough for long storms; past it paths stop growing rather than memory.
constexpr std::size_t kMaxPoints = 4'000'000;
}  // namespace

int FlyEffectTrail::CreateFlyEffect(zorEntityRef* entity) {
  const std::uint32_t id = host::EntityId(entity);
  if (id == 0) return 0;
  const auto [found, made] = paths_.try_emplace(id);
  Path& path = found->second;
  if (made || !path.alive) alive_.push_back(id);
  path.alive = true;
  path.points.push_back(entity->position);
  ++points_;
  return 1;
}

// Walks only the paths still growing: a long run attaches to many beams that are long gone.
void FlyEffectTrail::Sample() {
  std::size_t kept = 0;
  for (const std::uint32_t id : alive_) {
    Path& path = paths_[id];
    const zorEntityRef* entity = zorWorld_FindEntity(id);
    if (entity == nullptr) {
      path.alive = false;
      continue;
    }
    alive_[kept++] = id;
    if (points_ >= kMaxPoints) continue;
    path.points.push_back(entity->position);
    ++points_;
  }
  alive_.resize(kept);
}

}  // namespace sandbox
