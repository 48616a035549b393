#include "run/shot_ledger.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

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
// How many beams on the frame end's taking off of the gone ones fetches their entries.
constexpr std::size_t kTakeAhead = 8;

// Deflections only fall, one a reflection, wrapping for a beam given a negative count.
std::uint32_t Fallen(std::int32_t from, std::int32_t to) {
  return static_cast<std::uint32_t>(from) - static_cast<std::uint32_t>(to);
}

}  // namespace

std::int64_t DamagePerSecond(const TargetWindow& window, int last_frame, float time_per_frame) {
  if (window.first_hit_frame < 0) return 0;
  const int end = window.kill_frame >= 0 ? window.kill_frame : std::max(last_frame, window.first_hit_frame);
  const double seconds = static_cast<double>(time_per_frame) * (end - window.first_hit_frame + 1);
  if (!(seconds > 0.0)) return 0;
  const double rate = std::round(static_cast<double>(window.damage) / seconds);
  if (!(rate < 9.0e18)) return rate > 0.0 ? INT64_MAX : 0;
  return rate > -9.0e18 ? static_cast<std::int64_t>(rate) : INT64_MIN;
}

ShotLedger::ShotLedger(const Scene& scene, const SceneEntities& entities) : entities_(entities) {
  // Firing order: by frame, the scene's order within a frame, as the frame loop fires them.
  std::vector<std::size_t> order(scene.shots.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&scene](std::size_t a, std::size_t b) {
    return scene.shots[a].frame < scene.shots[b].frame;
  });
  shot_numbers_.assign(order.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) shot_numbers_[order[i]] = static_cast<int>(i) + 1;
  shot_rows_.assign(order.size(), -1);
}

void ShotLedger::Start(int) {
  const std::uint32_t next = host::NextEntityId();
  window_base_ = next != 0 ? next : UINT32_MAX;
  started_ = true;
  table_.targets.assign(entities_.Targets().size(), TargetWindow{});
}

const std::int32_t* ShotLedger::SlotEntry(std::uint32_t id) const {
  if (started_ && id >= window_base_) {
    const std::size_t index = id - window_base_;
    return index < window_.size() ? &window_[index] : nullptr;
  }
  const auto at = std::lower_bound(adopted_.begin(), adopted_.end(), id,
                                   [](const auto& entry, std::uint32_t key) { return entry.first < key; });
  return at != adopted_.end() && at->first == id ? &at->second : nullptr;
}

std::int32_t* ShotLedger::SlotEntry(std::uint32_t id) {
  return const_cast<std::int32_t*>(static_cast<const ShotLedger*>(this)->SlotEntry(id));
}

const ShotLedger::LiveBeam* ShotLedger::Find(std::uint32_t id) const {
  const std::int32_t* slot = SlotEntry(id);
  return slot != nullptr && *slot >= 0 ? &live_[static_cast<std::size_t>(*slot)] : nullptr;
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
    tracks_.push_back({live_[slot].gone ? nullptr : zorWorld_FindEntity(live_[slot].id), {}, {}});
    if (!live_[slot].fresh && !live_[slot].gone) Snapshot(slot);
  }
}

ShotLedger::LiveBeam& ShotLedger::Follow(std::uint32_t id, zorEntityRef* entity, const void* data,
                                         bool fresh) {
  const auto slot = static_cast<std::int32_t>(live_.size());
  if (started_ && id >= window_base_) {
    const std::size_t index = id - window_base_;
    if (index >= window_.size()) window_.resize(index + 1, -1);
    window_[index] = slot;
  } else {
    const auto at = std::lower_bound(adopted_.begin(), adopted_.end(), id,
                                     [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    adopted_.insert(at, {id, slot});
  }
  const std::int32_t* left = DeflectionsCount(data);
  live_.push_back({left, id, fresh ? 0 : *left, -1, 0, fresh, false});
  if (fresh) fresh_.push_back(id);
  if (details_) {
    tracks_.push_back({entity, {}, {}});
    if (!fresh) Snapshot(live_.size() - 1);
  }
  return live_.back();
}

void ShotLedger::Snapshot(std::size_t slot) {
  Track& track = tracks_[slot];
  if (track.entity == nullptr) return;
  track.position = track.entity->position;
  track.velocity = BeamVelocity(zorWorld_GetEntityData(track.entity));
}

std::uint32_t ShotLedger::BouncesNow(const LiveBeam& beam) {
  return beam.fresh ? beam.bounces : beam.bounces + Fallen(beam.last_left, *beam.left);
}

void ShotLedger::Bounced(const LiveBeam& beam, std::uint32_t bounces, ShotTable& table) {
  table.most_bounces = std::max(table.most_bounces, bounces);
  if (beam.shot < 0) return;
  ShotFacts& shot = table.shots[static_cast<std::size_t>(beam.shot)];
  shot.most_bounces = std::max(shot.most_bounces, bounces);
}

void ShotLedger::Bounced(const LiveBeam& beam) {
  Bounced(beam, beam.bounces, table_);
}

ShotTable ShotLedger::Table() const {
  ShotTable table = table_;
  for (const LiveBeam& beam : live_) {
    if (!beam.gone) Bounced(beam, BouncesNow(beam), table);
  }
  return table;
}

void ShotLedger::Adopt(zorEntityRef* entity, std::int32_t deflections) {
  LiveBeam& beam = Follow(host::EntityId(entity), entity, zorWorld_GetEntityData(entity), false);
  // Every beam of a shot starts with the class's deflections and spends one a bounce.
  beam.bounces = Fallen(deflections, DeflectionsLeft(entity));
  Bounced(beam);
}

void ShotLedger::ShotFired(int frame, int shot, zorEntityRef* entity) {
  const std::size_t index = static_cast<std::size_t>(shot);
  ShotFacts facts;
  facts.number = index < shot_numbers_.size() ? shot_numbers_[index] : 0;
  facts.frame = frame;
  facts.made_beam = entity != nullptr;
  facts.targets.assign(entities_.Targets().size(), ShotTargetFacts{});
  const auto row = static_cast<std::int32_t>(table_.shots.size());
  table_.shots.push_back(std::move(facts));
  if (index < shot_rows_.size()) shot_rows_[index] = row;
  if (entity == nullptr) return;
  const std::int32_t* slot = SlotEntry(host::EntityId(entity));
  if (slot == nullptr || *slot < 0) return;
  LiveBeam& live = live_[static_cast<std::size_t>(*slot)];
  live.shot = row;
  table_.shots.back().beams = 1;
  live.fresh = false;  // Fire has filled its data block
  live.last_left = *live.left;
  if (details_) Snapshot(static_cast<std::size_t>(*slot));
}

void ShotLedger::Look(std::size_t slot, int frame) {
  LiveBeam& live = live_[slot];
  const std::int32_t left = *live.left;
  std::uint32_t fallen = Fallen(live.last_left, left);
  if (fallen == 0) return;
  live.last_left = left;
  BeamReflection reflection;
  reflection.frame = frame;
  reflection.beam = live.id;
  if (details_ && tracks_[slot].entity != nullptr) {
    // The trace its update made: from where it was, one frame of its velocity on.
    Track& track = tracks_[slot];
    const float dt = vexTimer_GetDeltaTime(BeamTimerChannel(zorWorld_GetEntityData(track.entity)));
    D3DXVECTOR3 end = vec3::Add(track.position, vec3::Scale(track.velocity, dt));
    std::memset(&reflection.surface, 0, sizeof reflection.surface);
    reflection.traced = zorWorld_FindIntersection(&track.position, &end, &reflection.normal,
                                                  &reflection.surface, 0, 0xFFFFFFFFu, 1) != 0;
    if (reflection.traced) reflection.point = end;
  }
  for (; fallen > 0; --fallen) {  // one a frame, as a beam updates once
    ++live.bounces;
    reflection.bounces = live.bounces;
    pending_.push_back(reflection);
  }
  Bounced(live);
}

void ShotLedger::Gone(std::uint32_t id, int frame) {
  std::int32_t* entry = SlotEntry(id);
  if (entry == nullptr || *entry < 0) return;
  const auto slot = static_cast<std::size_t>(*entry);
  // The beams a little after this one, of which the frame's pass, going forward in ids, is
  // likely to tell next: ids and places grow together.
  FetchWindowEntry(id + kIdsAhead);
  FetchLiveEntry(slot + kSlotsAhead);
  LiveBeam& live = live_[slot];
  if (details_ && !live.fresh) {
    Look(slot, frame);
  } else {
    live.bounces = BouncesNow(live);
    Bounced(live);
  }
  *entry = -1;
  live.gone = true;
  if (!tracks_.empty()) tracks_[slot].entity = nullptr;
  ++gone_;
  Tidy();
}

void ShotLedger::TakeGone() {
  const std::size_t count = gone_later_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Two steps ahead: the window's entry of a beam further on, the ledger's entry of a nearer
    // one, whose window entry was fetched as many beams ago.
    if (i + 2 * kTakeAhead < count) FetchWindowEntry(gone_later_[i + 2 * kTakeAhead].id);
    if (i + kTakeAhead < count) {
      const std::int32_t* next = SlotEntry(gone_later_[i + kTakeAhead].id);
      if (next != nullptr && *next >= 0) FetchLiveEntry(static_cast<std::size_t>(*next));
    }
    const GoneBeam& gone = gone_later_[i];
    std::int32_t* entry = SlotEntry(gone.id);
    if (entry == nullptr || *entry < 0) continue;
    LiveBeam& live = live_[static_cast<std::size_t>(*entry)];
    if (!live.fresh) live.bounces += Fallen(live.last_left, gone.left);
    Bounced(live);
    *entry = -1;
    live.gone = true;
    ++gone_;
  }
  gone_later_.clear();
  Tidy();
}

void ShotLedger::Tidy() {
  if (gone_ >= 1024 && gone_ * 2 >= live_.size()) Compact();
  // The window's dead front goes once it is half the window: each entry is moved a bounded number of times.
  while (window_dead_ < window_.size() && window_[window_dead_] < 0) ++window_dead_;
  if (window_dead_ >= 1024 && window_dead_ * 2 >= window_.size()) {
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(window_dead_));
    window_base_ += static_cast<std::uint32_t>(window_dead_);
    window_dead_ = 0;
  }
}

void ShotLedger::FetchWindowEntry(std::uint32_t id) const {
#if defined(__GNUC__)
  if (started_ && id >= window_base_ && id - window_base_ < window_.size())
    __builtin_prefetch(&window_[id - window_base_]);
#else
  (void)id;
#endif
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
      *SlotEntry(live_[kept].id) = static_cast<std::int32_t>(kept);
    }
    ++kept;
  }
  live_.resize(kept);
  if (!tracks_.empty()) tracks_.resize(kept);
  gone_ = 0;
}

void ShotLedger::Damage(const RunEvent& event) {
  const host::WorldEvent& world = event.world;
  const std::vector<TargetState>& targets = entities_.Targets();
  std::size_t target = 0;
  while (target < targets.size() && targets[target].id != world.entity_id) ++target;
  if (target >= targets.size() || world.arg == 0) return;
  DamageInfo info;
  std::memcpy(&info, reinterpret_cast<const void*>(world.arg), sizeof info);
  // The event comes before the target's handler: its health is still the one before the hit.
  const std::int64_t before = targets[target].health;
  const bool kills = before > 0 && before - info.damage <= 0;

  if (table_.targets.size() < targets.size()) table_.targets.resize(targets.size());
  TargetWindow& window = table_.targets[target];
  if (window.first_hit_frame < 0) window.first_hit_frame = event.frame;
  const bool killed_before = window.kill_frame >= 0 && window.kill_frame < event.frame;
  if (!killed_before) window.damage += info.damage;
  const bool first_kill = kills && window.kill_frame < 0;
  if (first_kill) window.kill_frame = event.frame;

  const LiveBeam* beam = Find(world.source_id);
  if (beam == nullptr || beam->shot < 0) return;
  ShotFacts& shot = table_.shots[static_cast<std::size_t>(beam->shot)];
  ++shot.targets[target].hits;
  shot.targets[target].damage += info.damage;
  if (shot.first_hit_frame < 0) shot.first_hit_frame = event.frame;
  if (first_kill) shot.kills.push_back({target, event.frame});
}

void ShotLedger::Event(const RunEvent& event) {
  const host::WorldEvent& world = event.world;
  switch (world.kind) {
    case host::EventKind::EntityCreated: {
      if (entities_.IsSceneEntity(world.entity_id)) break;
      const LiveBeam* parent = world.source_id != 0 ? Find(world.source_id) : nullptr;
      const std::int32_t shot = parent != nullptr ? parent->shot : -1;
      // A split beam goes on from its parent's reflection, with its parent's bounces.
      const std::uint32_t bounces = parent != nullptr ? BouncesNow(*parent) : 0;
      LiveBeam& beam = Follow(world.entity_id, world.entity, world.data, true);  // may move the parent
      if (parent == nullptr) break;  // a shot's: its shot is set once Fire returns it
      beam.shot = shot;
      beam.bounces = bounces;
      if (shot >= 0) ++table_.shots[static_cast<std::size_t>(shot)].beams;
      Bounced(beam);
      break;
    }
    case host::EventKind::EntityDestroyed:
      if (entities_.IsSceneEntity(world.entity_id)) break;
      if (event.in_frame && !details_ && world.data != nullptr) {
        // Taken off when the frame ends, many at once: its count now, while its block is alive.
        gone_later_.push_back({world.entity_id, *DeflectionsCount(world.data)});
      } else {
        Gone(world.entity_id, event.frame);
      }
      break;
    case host::EventKind::Message:
      if (world.message == MSG_DAMAGE) Damage(event);
      break;
    default:
      break;
  }
}

const std::vector<BeamReflection>& ShotLedger::FrameEnds(int frame) {
  TakeGone();
  if (details_) {
    for (std::size_t slot = 0; slot < live_.size(); ++slot) {
      const LiveBeam& live = live_[slot];
      if (!live.fresh && !live.gone && *live.left != live.last_left) Look(slot, frame);
    }
  }
  // A beam made in the frame has had no update yet: its count is the one it starts with.
  for (const std::uint32_t id : fresh_) {
    const std::int32_t* slot = SlotEntry(id);
    if (slot == nullptr || *slot < 0) continue;
    LiveBeam& live = live_[static_cast<std::size_t>(*slot)];
    live.fresh = false;
    live.last_left = *live.left;
  }
  fresh_.clear();
  if (details_) {
    for (std::size_t slot = 0; slot < tracks_.size(); ++slot) Snapshot(slot);
  }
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
  if (beam == nullptr || beam->shot < 0) return 0;
  return table_.shots[static_cast<std::size_t>(beam->shot)].number;
}

std::uint32_t ShotLedger::BouncesOf(std::uint32_t id) const {
  const LiveBeam* beam = Find(id);
  return beam != nullptr ? BouncesNow(*beam) : 0;
}

}  // namespace sandbox
