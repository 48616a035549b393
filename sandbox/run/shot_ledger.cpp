#include "run/shot_ledger.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "../../engine/kernel.h"
#include "../../engine/messages.h"
#include "../../engine/vec3.h"
#include "../../host/host_api.h"
#include "run/laser_beams.h"
#include "run/scene_entities.h"

namespace sandbox {
namespace {

// How far on a beam gone fetches the ledger's entries: in a storm a beam in six or so is gone in
// a frame, and ids of beams gone before lie between.
constexpr std::size_t kSlotsAhead = 12;
constexpr std::size_t kIdsAhead = 64;
// How many beams on the frame end's ending of the gone ones fetches their entries.
constexpr std::size_t kEndAhead = 8;

// Deflections only fall, one a reflection, wrapping for a beam given a negative count.
std::uint32_t DeflectionsSpent(std::int32_t from, std::int32_t to) {
  return static_cast<std::uint32_t>(from) - static_cast<std::uint32_t>(to);
}

}  // namespace

ShotLedger::ShotLedger(const Scene& scene, const SceneEntities& entities)
    : entities_(entities), tally_(scene) {}

void ShotLedger::Start(int) {
  index_.Start(host::NextEntityId());
  tally_.Start(entities_.Targets().size());
}

const ShotLedger::LiveBeam* ShotLedger::Find(std::uint32_t id) const {
  const std::int32_t slot = index_.PlaceOf(id);
  return slot >= 0 ? &live_[static_cast<std::size_t>(slot)] : nullptr;
}

ShotLedger::LiveBeam* ShotLedger::Find(std::uint32_t id) {
  return const_cast<LiveBeam*>(static_cast<const ShotLedger*>(this)->Find(id));
}

void ShotLedger::WatchReflections(bool on) {
  details_ = on;
  if (!on || tracks_.size() == live_.size()) return;
  // Turned on with beams live (a loaded game's): each is found again by its id.
  tracks_.clear();
  for (std::size_t slot = 0; slot < live_.size(); ++slot) {
    zorEntityRef* entity = live_[slot].gone ? nullptr : zorWorld_FindEntity(live_[slot].id);
    tracks_.push_back({entity, entity != nullptr ? zorWorld_GetEntityData(entity) : nullptr, {}, {}});
    if (!live_[slot].fresh && !live_[slot].gone) TrackFrom(slot);
  }
}

ShotLedger::LiveBeam& ShotLedger::Follow(std::uint32_t id, zorEntityRef* entity, const void* data,
                                         bool fresh) {
  index_.Add(id, static_cast<std::int32_t>(live_.size()));
  const std::int32_t* left = DeflectionsCount(data);
  live_.push_back({left, id, fresh ? 0 : *left, ShotTally::kNoShot, 0, fresh, false});
  if (fresh) fresh_.push_back(id);
  if (details_) {
    tracks_.push_back({entity, data, {}, {}});
    if (!fresh) TrackFrom(live_.size() - 1);
  }
  return live_.back();
}

void ShotLedger::TrackFrom(std::size_t slot) {
  Track& track = tracks_[slot];
  if (track.entity == nullptr) return;
  track.position = track.entity->position;
  track.velocity = BeamVelocity(track.data);
}

std::uint32_t ShotLedger::BouncesNow(const LiveBeam& beam) {
  return beam.fresh ? beam.bounces : beam.bounces + DeflectionsSpent(beam.last_left, *beam.left);
}

ShotTable ShotLedger::Table() const {
  ShotTable table = tally_.Table();
  for (const LiveBeam& beam : live_) {
    if (!beam.gone) ShotTally::CountBounces(beam.shot, BouncesNow(beam), table);
  }
  return table;
}

void ShotLedger::Adopt(zorEntityRef* entity, std::int32_t deflections) {
  LiveBeam& beam = Follow(host::EntityId(entity), entity, zorWorld_GetEntityData(entity), false);
  // Every beam of a shot starts with the class's deflections and spends one a bounce.
  beam.bounces = DeflectionsSpent(deflections, DeflectionsLeft(entity));
  CountBounces(beam);
}

void ShotLedger::ShotFired(int frame, int shot, zorEntityRef* entity) {
  const std::int32_t row = tally_.Fire(frame, shot, entity != nullptr, entities_.Targets().size());
  if (entity == nullptr) return;
  const std::int32_t slot = index_.PlaceOf(host::EntityId(entity));
  if (slot < 0) return;
  LiveBeam& live = live_[static_cast<std::size_t>(slot)];
  live.shot = row;
  tally_.CountBeam(row);
  live.fresh = false;  // Fire has filled its data block
  live.last_left = *live.left;
  if (details_) TrackFrom(static_cast<std::size_t>(slot));
}

void ShotLedger::TellReflections(std::size_t slot, int frame) {
  LiveBeam& live = live_[slot];
  const std::int32_t left = *live.left;
  std::uint32_t spent = DeflectionsSpent(live.last_left, left);
  if (spent == 0) return;
  live.last_left = left;
  BeamReflection reflection;
  reflection.frame = frame;
  reflection.beam = live.id;
  if (details_ && tracks_[slot].entity != nullptr) {
    // The trace its update made: from where it was, one frame of its velocity on.
    Track& track = tracks_[slot];
    const float dt = vexTimer_GetDeltaTime(BeamTimerChannel(track.data));
    D3DXVECTOR3 end = vec3::Add(track.position, vec3::Scale(track.velocity, dt));
    std::memset(&reflection.surface, 0, sizeof reflection.surface);
    reflection.traced = zorWorld_FindIntersection(&track.position, &end, &reflection.normal,
                                                  &reflection.surface, 0, 0xFFFFFFFFu, 1) != 0;
    if (reflection.traced) reflection.point = end;
  }
  for (; spent > 0; --spent) {  // one a frame, as a beam updates once
    ++live.bounces;
    reflection.bounces = live.bounces;
    pending_.push_back(reflection);
  }
  CountBounces(live);
}

void ShotLedger::EndBeam(std::uint32_t id, int frame) {
  std::int32_t* entry = index_.EntryOf(id);
  if (entry == nullptr || *entry < 0) return;
  const auto slot = static_cast<std::size_t>(*entry);
  // The beams a little after this one, of which the frame's pass, going forward in ids, is
  // likely to tell next: ids and places grow together.
  index_.Fetch(id + kIdsAhead);
  FetchLiveEntry(slot + kSlotsAhead);
  LiveBeam& live = live_[slot];
  if (details_ && !live.fresh) {
    TellReflections(slot, frame);
  } else {
    live.bounces = BouncesNow(live);
    CountBounces(live);
  }
  *entry = BeamIndex::kNoPlace;
  live.gone = true;
  if (!tracks_.empty()) tracks_[slot].entity = nullptr;
  ++gone_;
  DropGoneBeams();
}

void ShotLedger::EndBeamsGoneInFrame() {
  const std::size_t count = gone_later_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Two steps ahead: the index's entry of a beam further on, the ledger's entry of a nearer
    // one, whose index entry was fetched as many beams ago.
    if (i + 2 * kEndAhead < count) index_.Fetch(gone_later_[i + 2 * kEndAhead].id);
    if (i + kEndAhead < count) {
      const std::int32_t next = index_.PlaceOf(gone_later_[i + kEndAhead].id);
      if (next >= 0) FetchLiveEntry(static_cast<std::size_t>(next));
    }
    const GoneBeam& gone = gone_later_[i];
    std::int32_t* entry = index_.EntryOf(gone.id);
    if (entry == nullptr || *entry < 0) continue;
    LiveBeam& live = live_[static_cast<std::size_t>(*entry)];
    if (!live.fresh) live.bounces += DeflectionsSpent(live.last_left, gone.left);
    CountBounces(live);
    *entry = BeamIndex::kNoPlace;
    live.gone = true;
    ++gone_;
  }
  gone_later_.clear();
  DropGoneBeams();
}

void ShotLedger::DropGoneBeams() {
  if (gone_ >= kLeastGoneToCompact && gone_ * 2 >= live_.size()) Compact();
  index_.DropDeadFront();
}

void ShotLedger::FetchLiveEntry(std::size_t slot) const {
#if defined(__GNUC__)
  if (slot < live_.size()) __builtin_prefetch(&live_[slot], 1);
#else
  (void)slot;
#endif
}

void ShotLedger::Compact() {
  std::size_t kept = 0;
  for (std::size_t slot = 0; slot < live_.size(); ++slot) {
    if (live_[slot].gone) continue;
    if (kept != slot) {
      live_[kept] = live_[slot];
      if (!tracks_.empty()) tracks_[kept] = tracks_[slot];
      *index_.EntryOf(live_[kept].id) = static_cast<std::int32_t>(kept);
    }
    ++kept;
  }
  live_.resize(kept);
  if (!tracks_.empty()) tracks_.resize(kept);
  gone_ = 0;
}

void ShotLedger::CountDamage(const RunEvent& event, const DamageMessage& hit) {
  const host::WorldEvent& world = event.world;
  const std::vector<TargetState>& targets = entities_.Targets();
  std::size_t target = 0;
  while (target < targets.size() && targets[target].id != world.entity_id) ++target;
  if (target >= targets.size()) return;
  const LiveBeam* beam = Find(world.source_id);
  // The event comes before the target's handler: its health is still the one before the hit.
  tally_.CountHit(target, targets.size(), event.frame, hit, targets[target].health,
                  beam != nullptr ? beam->shot : ShotTally::kNoShot);
}

void ShotLedger::Event(const RunEvent& event) {
  const host::WorldEvent& world = event.world;
  switch (world.kind) {
    case host::EventKind::EntityCreated: {
      if (entities_.IsSceneEntity(world.entity_id)) break;
      const LiveBeam* parent = world.source_id != 0 ? Find(world.source_id) : nullptr;
      const std::int32_t shot = parent != nullptr ? parent->shot : ShotTally::kNoShot;
      // A split beam goes on from its parent's reflection, with its parent's bounces.
      const std::uint32_t bounces = parent != nullptr ? BouncesNow(*parent) : 0;
      LiveBeam& beam = Follow(world.entity_id, world.entity, world.data, true);  // may move the parent
      if (parent == nullptr) break;  // a shot's: its shot is set once Fire returns it
      beam.shot = shot;
      beam.bounces = bounces;
      if (shot >= 0) tally_.CountBeam(shot);
      CountBounces(beam);
      break;
    }
    case host::EventKind::EntityDestroyed:
      if (entities_.IsSceneEntity(world.entity_id)) break;
      if (event.in_frame && !details_ && world.data != nullptr) {
        // Ended when the frame ends, many at once: its count now, while its block is alive.
        gone_later_.push_back({world.entity_id, *DeflectionsCount(world.data)});
      } else {
        EndBeam(world.entity_id, event.frame);
      }
      break;
    case host::EventKind::Message:
      if (const std::optional<DamageMessage> hit = DamageOf(world.message, world.arg))
        CountDamage(event, *hit);
      break;
    default:
      break;
  }
}

const std::vector<BeamReflection>& ShotLedger::FrameEnds(int frame) {
  EndBeamsGoneInFrame();
  if (details_) {
    // One walk: a beam's reflection is traced from where it was, then where it is now is kept
    // for its next update.
    for (std::size_t slot = 0; slot < live_.size(); ++slot) {
      const LiveBeam& live = live_[slot];
      if (!live.fresh && !live.gone && *live.left != live.last_left) TellReflections(slot, frame);
      if (slot < tracks_.size()) TrackFrom(slot);
    }
  }
  // A beam made in the frame has had no update yet: its count is the one it starts with.
  for (const std::uint32_t id : fresh_) {
    const std::int32_t slot = index_.PlaceOf(id);
    if (slot < 0) continue;
    LiveBeam& live = live_[static_cast<std::size_t>(slot)];
    live.fresh = false;
    live.last_left = *live.left;
  }
  fresh_.clear();
  // A beam reflects at most once a frame: each id comes once.
  const auto by_beam = [](const BeamReflection& a, const BeamReflection& b) { return a.beam < b.beam; };
  if (!std::is_sorted(pending_.begin(), pending_.end(), by_beam))
    std::sort(pending_.begin(), pending_.end(), by_beam);
  done_.swap(pending_);
  pending_.clear();
  return done_;
}

int ShotLedger::ShotOf(std::uint32_t id) const {
  const LiveBeam* beam = Find(id);
  return beam != nullptr && beam->shot >= 0 ? tally_.NumberOf(beam->shot) : 0;
}

std::uint32_t ShotLedger::BouncesOf(std::uint32_t id) const {
  const LiveBeam* beam = Find(id);
  return beam != nullptr ? BouncesNow(*beam) : 0;
}

}  // namespace sandbox
