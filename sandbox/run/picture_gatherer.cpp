#include "run/picture_gatherer.h"

#include "run/scene_entities.h"

namespace sandbox {
namespace {
// Beam paths kept for the picture; a storm stops adding points here, not memory.
constexpr std::size_t kMaxPathPoints = 4'000'000;
// Explosions marked in the picture; the count in the summary goes on.
constexpr std::size_t kMaxExplosionMarks = 1'000'000;
}  // namespace

PictureGatherer::PictureGatherer(const SceneEntities& entities, int frame)
    : entities_(entities), frame_(frame) {}

void PictureGatherer::FrameStarts(int) {
  if (started_) return;
  started_ = true;  // the targets as the first frame finds them, a loaded game's included
  for (const TargetState& t : entities_.Targets()) alive_.push_back(t.health > 0);
}

void PictureGatherer::Event(const RunEvent& event) {
  const host::WorldEvent& world = event.world;
  if (world.kind == host::EventKind::EntityCreated && !entities_.IsSceneEntity(world.entity_id)) {
    // The shot a beam descends from: its parent's, or the one being fired.
    if (const int* parent = ShotOf(world.source_id); parent != nullptr) {
      SetShot(world.entity_id, *parent);
    } else if (event.firing_shot >= 0) {
      SetShot(world.entity_id, event.firing_shot);
    }
  } else if (world.kind == host::EventKind::Explosion && world.explosion != nullptr &&
             picture_.explosions.size() < kMaxExplosionMarks) {
    picture_.explosions.push_back({world.explosion->point, world.explosion->damage});
  }
}

const int* PictureGatherer::ShotOf(std::uint32_t id) const {
  if (entities_.IsSceneEntity(id)) return nullptr;  // only beams are recorded
  if (shot_base_set_ && id >= shot_base_) {
    const std::size_t index = id - shot_base_;
    if (index >= shot_by_id_.size() || shot_by_id_[index] == kNoShot) return nullptr;
    return &shot_by_id_[index];
  }
  const auto at = picture_.shot_of.find(id);
  return at != picture_.shot_of.end() ? &at->second : nullptr;
}

void PictureGatherer::SetShot(std::uint32_t id, int shot) {
  // A new beam's id is above every recorded one: the map's end is where it goes.
  picture_.shot_of.insert_or_assign(picture_.shot_of.end(), id, shot);
  if (!shot_base_set_) {
    shot_base_set_ = true;
    shot_base_ = id;
  }
  if (id < shot_base_) return;
  const std::size_t index = id - shot_base_;
  if (index >= shot_by_id_.size()) shot_by_id_.resize(index + 1, kNoShot);
  shot_by_id_[index] = shot;
}

// With paths growing for ids 5, 8 and 9 and beams 5, 9 and 12 in the world, 5 and 9 gain a point,
// 8 is stepped over and drops out, and 12 starts a path. The stored pointers need paths to keep
// its elements in place as it grows.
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

std::size_t PictureGatherer::LiveBeams() const {
  if (path_points_ < kMaxPathPoints) return growing_.size();
  std::size_t count = 0;  // past the path limit growing_ stands still: count the world's
  host::ForEachEntity(
      [this, &count](zorEntityRef* entity) { count += entities_.IsSceneEntity(entity->id) ? 0 : 1; });
  return count;
}

bool PictureGatherer::TargetDestroyed() {
  bool destroyed = false;
  const std::vector<TargetState>& targets = entities_.Targets();
  for (std::size_t i = 0; i < targets.size() && i < alive_.size(); ++i) {
    const bool alive = targets[i].health > 0;
    // No early exit at the first kill, since every flag must be brought up to date; a target left
    // at 0 or below is not reported again next frame.
    destroyed |= alive_[i] && !alive;
    alive_[i] = alive;
  }
  return destroyed;
}

void PictureGatherer::Keep(int frame) {
  picture_.frame = frame;
  picture_.draws = host::FrameDrawList();
  picture_.health.clear();
  for (const TargetState& t : entities_.Targets()) picture_.health.push_back(t.health);
}

void PictureGatherer::FrameEnds(int frame) {
  if (path_points_ < kMaxPathPoints) AddPathPoints();
  const bool destroyed = TargetDestroyed();
  if (frame_ >= 0) {
    if (frame == frame_) Keep(frame);
    return;
  }
  if (kept_kill_) return;
  if (destroyed) {
    kept_kill_ = true;
    Keep(frame);
    return;
  }
  const std::size_t live = LiveBeams();
  // The frame < 0 test admits a frame without live beams. The strict comparison lets the earlier
  // of equals stand: drawing frames 0 to 3 with 2, 3, 3 and 5 beams keep 0, then 1, then 3.
  if (!host::FrameDrawList().empty() && (picture_.frame < 0 || live > most_live_)) {
    most_live_ = live;
    Keep(frame);
  }
}

}  // namespace sandbox
