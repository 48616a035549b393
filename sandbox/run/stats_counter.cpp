/*
 * Turns shot, creation and destruction callbacks into running totals, and derives reflections by
 * subtraction instead of observing them. A beam's starting deflections enter first_left_ once,
 * through SeenEarly or at the next FrameEnds; what a seen beam still holds when destroyed enters
 * gone_left_. new_beams_ holds the beams made since the last boundary and seen_below_ marks that
 * boundary, so Start and FrameEnds always move the two together.
 */
#include "run/stats_counter.h"

#include <algorithm>

#include "../../engine/messages.h"
#include "run/laser_beams.h"
#include "run/scene_entities.h"

namespace sandbox {
namespace {
// The id the next entity gets, as a bound above every id handed out so far.
std::uint64_t IdsBelow() {
  const std::uint32_t next = host::NextEntityId();
  return next != 0 ? next : std::uint64_t{1} << 32;  // 0: every id is spent
}

std::uint32_t Left(zorEntityRef* beam) {
  return static_cast<std::uint32_t>(DeflectionsLeft(beam));
}
std::uint32_t Left(const std::int32_t* count) {
  return static_cast<std::uint32_t>(*count);
}
}  // namespace

// Moves only the boundary and leaves the totals alone. A beam adopted afterwards needs an id of at
// least seen_below_, or Stats would count it in both of its loops.
void StatsCounter::Start(int first_frame) {
  stats_.first_frame = first_frame;
  seen_below_ = IdsBelow();
  new_beams_.clear();
}

void StatsCounter::CountLive() {
  ++stats_.live_beams;
  stats_.peak_live_beams = std::max(stats_.peak_live_beams, stats_.live_beams);
  stats_.peak_entities = std::max(stats_.peak_entities, host::EntityCount());
}

// Binary search, so new_beams_ must stay sorted by id. The pointer holds only until the vector
// next changes size.
StatsCounter::NewBeam* StatsCounter::FindNew(std::uint32_t id) {
  const auto at = std::lower_bound(new_beams_.begin(), new_beams_.end(), id,
                                   [](const NewBeam& beam, std::uint32_t key) { return beam.id < key; });
  return at != new_beams_.end() && at->id == id ? &*at : nullptr;
}

// Adds to first_left_ at each call, so it must run once per beam; the seen flag then keeps
// FrameEnds from adding the same beam again.
void StatsCounter::SeenEarly(zorEntityRef* beam) {
  Counted(DeflectionsLeft(beam));
  const std::uint32_t id = host::EntityId(beam);
  if (NewBeam* made = FindNew(id); made != nullptr) {
    made->seen = true;
    return;
  }
  const auto later = std::upper_bound(new_beams_.begin(), new_beams_.end(), id,
                                      [](std::uint32_t key, const NewBeam& other) { return key < other.id; });
  new_beams_.insert(later, {id, DeflectionsCount(zorWorld_GetEntityData(beam)), true, false});
}

void StatsCounter::Adopt(zorEntityRef* beam) {
  CountLive();
  SeenEarly(beam);
}

// The live count is left alone here, since the creation event raises it.
void StatsCounter::ShotFired(int, zorEntityRef* beam) {
  if (beam == nullptr) {
    ++stats_.shots_failed;
    return;
  }
  ++stats_.shots;
  SeenEarly(beam);
}

void StatsCounter::Gone(const host::WorldEvent& world) {
  if (world.entity_id < seen_below_) {
    gone_left_ += Left(DeflectionsCount(world.data));
    return;
  }
  NewBeam* made = FindNew(world.entity_id);
  if (made == nullptr || made->gone) return;
  made->gone = true;
  // An unseen beam never entered first_left_, so there is nothing to take off for it.
  if (made->seen) gone_left_ += Left(made->left);
}

void StatsCounter::Event(const RunEvent& event) {
  const host::WorldEvent& world = event.world;
  switch (world.kind) {
    case host::EventKind::EntityCreated:
      if (entities_.IsSceneEntity(world.entity_id)) break;
      if (event.in_frame) ++stats_.split_beams;  // only beams make entities while a frame runs
      CountLive();
      // Appending keeps the order FindNew needs, because ids only grow.
      new_beams_.push_back({world.entity_id, DeflectionsCount(world.data), false, false});
      break;
    case host::EventKind::EntityDestroyed:
      if (entities_.IsSceneEntity(world.entity_id)) break;
      if (stats_.live_beams > 0) --stats_.live_beams;
      Gone(world);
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
  // A beam made while the frame ran has had no update yet: it is first seen now.
  for (const NewBeam& made : new_beams_) {
    if (!made.seen && !made.gone) first_left_ += Left(made.left);
  }
  new_beams_.clear();
  seen_below_ = IdsBelow();
  ++stats_.frames_run;
}

RunStats StatsCounter::Stats() const {
  std::uint64_t live_left = 0;
  host::ForEachEntity([this, &live_left](zorEntityRef* entity) {
    if (entity->id < seen_below_ && !entities_.IsSceneEntity(entity->id)) live_left += Left(entity);
  });
  for (const NewBeam& made : new_beams_) {
    if (made.seen && !made.gone) live_left += Left(made.left);
  }
  RunStats stats = stats_;
  // A beam first seen with 5 deflections and now holding 2 adds 5 to first_left_ and 2 to
  // live_left, which gives 3 reflections.
  stats.reflections = static_cast<std::int64_t>(first_left_ - gone_left_ - live_left);
  return stats;
}

}  // namespace sandbox
