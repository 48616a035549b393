#include "run/picture_gatherer.h"

#include "run/scene_entities.h"

namespace sandbox {
namespace {
// Beam paths kept for the picture; a storm stops adding points here, not memory.
constexpr std::size_t kMaxPathPoints = 4'000'000;
// Explosions marked in the picture; the count in the summary goes on.
constexpr std::size_t kMaxExplosionMarks = 1'000'000;
}  // namespace

void PictureGatherer::Event(const RunEvent& event) {
  const host::WorldEvent& world = event.world;
  if (world.kind == host::EventKind::EntityCreated && !entities_.IsSceneEntity(world.entity_id)) {
    // The shot a beam descends from: its parent's, or the one being fired.
    if (const auto parent = picture_.shot_of.find(world.source_id); parent != picture_.shot_of.end()) {
      picture_.shot_of[world.entity_id] = parent->second;
    } else if (event.firing_shot >= 0) {
      picture_.shot_of[world.entity_id] = event.firing_shot;
    }
  } else if (world.kind == host::EventKind::Explosion && world.explosion != nullptr &&
             picture_.explosions.size() < kMaxExplosionMarks) {
    picture_.explosions.push_back({world.explosion->point, world.explosion->damage});
  }
}

void PictureGatherer::AddPathPoints() {
  next_.clear();
  auto before = growing_.cbegin();
  host::ForEachEntity([this, &before](zorEntityRef* entity) {
    if (path_points_ >= kMaxPathPoints) return;
    const std::uint32_t id = entity->id;
    if (entities_.IsSceneEntity(id)) return;
    while (before != growing_.cend() && before->id < id) ++before;
    std::vector<D3DXVECTOR3>* path = before != growing_.cend() && before->id == id
                                         ? before->path
                                         : &picture_.paths.try_emplace(picture_.paths.end(), id)->second;
    path->push_back(entity->position);
    ++path_points_;
    next_.push_back({id, path});
  });
  growing_.swap(next_);
}

void PictureGatherer::FrameEnds(int frame) {
  if (path_points_ < kMaxPathPoints) AddPathPoints();
  const auto& draws = host::FrameDrawList();
  if (frame_ == frame || (frame_ < 0 && !draws.empty())) {
    picture_.frame = frame;
    picture_.draws = draws;
  }
}

}  // namespace sandbox
