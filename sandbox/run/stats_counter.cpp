#include "run/stats_counter.h"

#include <algorithm>

#include "../../engine/messages.h"
#include "run/laser_beams.h"
#include "run/scene_entities.h"

namespace sandbox {

void StatsCounter::CountLive() {
  ++stats_.live_beams;
  stats_.peak_live_beams = std::max(stats_.peak_live_beams, stats_.live_beams);
  stats_.peak_entities = std::max(stats_.peak_entities, host::EntityCount());
}

void StatsCounter::Adopt(zorEntityRef* beam) {
  CountLive();
  deflections_.push_back({host::EntityId(beam), DeflectionsLeft(beam)});
}

void StatsCounter::ShotFired(int, zorEntityRef* beam) {
  if (beam == nullptr) {
    ++stats_.shots_failed;
    return;
  }
  ++stats_.shots;
  deflections_.push_back({host::EntityId(beam), DeflectionsLeft(beam)});
}

void StatsCounter::Event(const RunEvent& event) {
  const host::WorldEvent& world = event.world;
  switch (world.kind) {
    case host::EventKind::EntityCreated:
      if (entities_.IsSceneEntity(world.entity_id)) break;
      if (event.in_frame) ++stats_.split_beams;  // only beams make entities while a frame runs
      CountLive();
      break;
    case host::EventKind::EntityDestroyed:
      if (!entities_.IsSceneEntity(world.entity_id) && stats_.live_beams > 0) --stats_.live_beams;
      break;
    case host::EventKind::Explosion:
      ++stats_.explosions;
      break;
    case host::EventKind::Message:
      if (world.message == MSG_DAMAGE) ++stats_.damage_messages;
      break;
    case host::EventKind::Draw:
      break;
  }
}

void StatsCounter::FrameEnds(int) {
  // Ids only grow and the world lists entities in creation order, so last frame's beams and
  // this frame's are both sorted by id and one walk pairs them up.
  seen_.clear();
  auto before = deflections_.begin();
  for (zorEntityRef* entity : host::Entities()) {
    const std::uint32_t id = host::EntityId(entity);
    if (entities_.IsSceneEntity(id)) continue;
    const std::int32_t left = DeflectionsLeft(entity);
    while (before != deflections_.end() && before->id < id) ++before;
    if (before != deflections_.end() && before->id == id) {
      stats_.reflections += static_cast<std::uint32_t>(before->left) - static_cast<std::uint32_t>(left);
    }
    seen_.push_back({id, left});
  }
  deflections_.swap(seen_);
  ++stats_.frames_run;
}

}  // namespace sandbox
