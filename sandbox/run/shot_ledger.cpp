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

std::int32_t LeftIn(const void* data) {
  return *DeflectionsCount(data);
}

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

ShotLedger::ShotLedger(const Scene& scene, const SceneEntities& entities)
    : scene_(scene), entities_(entities) {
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
  first_id_ = next != 0 ? next : UINT32_MAX;
  started_ = true;
  table_.targets.assign(entities_.Targets().size(), TargetWindow{});
}

ShotLedger::Beam* ShotLedger::Find(std::uint32_t id) {
  return const_cast<Beam*>(static_cast<const ShotLedger*>(this)->Find(id));
}

const ShotLedger::Beam* ShotLedger::Find(std::uint32_t id) const {
  if (started_ && id >= first_id_) {
    const std::size_t index = id - first_id_;
    return index < made_.size() ? &made_[index] : nullptr;
  }
  const auto at = std::lower_bound(adopted_.begin(), adopted_.end(), id,
                                   [](const auto& entry, std::uint32_t key) { return entry.first < key; });
  return at != adopted_.end() && at->first == id ? &at->second : nullptr;
}

ShotLedger::Beam& ShotLedger::Add(std::uint32_t id) {
  if (started_ && id >= first_id_) {
    const std::size_t index = id - first_id_;
    if (index >= made_.size()) made_.resize(index + 1);
    return made_[index];
  }
  const auto at = std::lower_bound(adopted_.begin(), adopted_.end(), id,
                                   [](const auto& entry, std::uint32_t key) { return entry.first < key; });
  if (at != adopted_.end() && at->first == id) return at->second;
  return adopted_.insert(at, {id, Beam{}})->second;
}

void ShotLedger::Follow(std::uint32_t id, zorEntityRef* entity, const void* data, bool fresh) {
  Beam& beam = Add(id);
  beam.live = static_cast<std::int32_t>(live_.size());
  live_.push_back({id, entity, data, fresh ? 0 : LeftIn(data), fresh, {}, {}});
  if (!fresh) Snapshot(live_.back());
}

void ShotLedger::Snapshot(LiveBeam& live) const {
  if (!details_) return;
  live.position = live.entity->position;
  live.velocity = BeamVelocity(live.data);
}

std::uint32_t ShotLedger::BouncesNow(const Beam& beam) const {
  if (beam.live < 0) return beam.bounces;
  const LiveBeam& live = live_[static_cast<std::size_t>(beam.live)];
  return live.fresh ? beam.bounces : beam.bounces + Fallen(live.last_left, LeftIn(live.data));
}

void ShotLedger::Bounced(const Beam& beam) {
  table_.most_bounces = std::max(table_.most_bounces, beam.bounces);
  if (beam.shot < 0) return;
  ShotFacts& shot = table_.shots[static_cast<std::size_t>(beam.shot)];
  shot.most_bounces = std::max(shot.most_bounces, beam.bounces);
}

void ShotLedger::Adopt(zorEntityRef* entity) {
  const std::uint32_t id = host::EntityId(entity);
  Follow(id, entity, zorWorld_GetEntityData(entity), false);
  Beam& beam = *Find(id);
  // Every beam of a shot starts with the class's deflections and spends one a bounce.
  beam.bounces = Fallen(ClassDeflections(entity), DeflectionsLeft(entity));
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
  Beam* beam = Find(host::EntityId(entity));
  if (beam == nullptr || beam->live < 0) return;
  beam->shot = row;
  table_.shots.back().beams = 1;
  LiveBeam& live = live_[static_cast<std::size_t>(beam->live)];
  live.fresh = false;  // Fire has filled its data block
  live.last_left = LeftIn(live.data);
  Snapshot(live);
}

void ShotLedger::Look(LiveBeam& live, int frame) {
  const std::int32_t left = LeftIn(live.data);
  std::uint32_t fallen = Fallen(live.last_left, left);
  if (fallen == 0) return;
  live.last_left = left;
  Beam& beam = *Find(live.id);
  BeamReflection reflection;
  reflection.frame = frame;
  reflection.beam = live.id;
  if (details_) {
    // The trace its update made: from where it was, one frame of its velocity on.
    const float dt = vexTimer_GetDeltaTime(BeamTimerChannel(live.data));
    D3DXVECTOR3 end = vec3::Add(live.position, vec3::Scale(live.velocity, dt));
    std::memset(&reflection.surface, 0, sizeof reflection.surface);
    reflection.traced = zorWorld_FindIntersection(&live.position, &end, &reflection.normal,
                                                  &reflection.surface, 0, 0xFFFFFFFFu, 1) != 0;
    if (reflection.traced) reflection.point = end;
  }
  for (; fallen > 0; --fallen) {  // one a frame, as a beam updates once
    ++beam.bounces;
    reflection.bounces = beam.bounces;
    pending_.push_back(reflection);
  }
  Bounced(beam);
}

void ShotLedger::Gone(std::uint32_t id, int frame) {
  Beam* beam = Find(id);
  if (beam == nullptr || beam->live < 0) return;
  const auto slot = static_cast<std::size_t>(beam->live);
  if (!live_[slot].fresh) Look(live_[slot], frame);
  beam->live = -1;
  if (slot + 1 != live_.size()) {
    live_[slot] = live_.back();
    Find(live_[slot].id)->live = static_cast<std::int32_t>(slot);
  }
  live_.pop_back();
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

  const Beam* beam = Find(world.source_id);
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
      Follow(world.entity_id, world.entity, world.data, true);
      const Beam* parent = Find(world.source_id);
      if (parent == nullptr) break;  // a shot's: its shot is set once Fire returns it
      Beam& beam = *Find(world.entity_id);
      beam.shot = parent->shot;
      // A split beam goes on from its parent's reflection, with its parent's bounces.
      beam.bounces = BouncesNow(*parent);
      if (beam.shot >= 0) ++table_.shots[static_cast<std::size_t>(beam.shot)].beams;
      Bounced(beam);
      break;
    }
    case host::EventKind::EntityDestroyed:
      if (!entities_.IsSceneEntity(world.entity_id)) Gone(world.entity_id, event.frame);
      break;
    case host::EventKind::Message:
      if (world.message == MSG_DAMAGE) Damage(event);
      break;
    default:
      break;
  }
}

const std::vector<BeamReflection>& ShotLedger::FrameEnds(int frame) {
  for (LiveBeam& live : live_) {
    if (live.fresh) {
      live.fresh = false;
      live.last_left = LeftIn(live.data);
    } else {
      Look(live, frame);
    }
    Snapshot(live);
  }
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const BeamReflection& a, const BeamReflection& b) { return a.beam < b.beam; });
  done_.swap(pending_);
  pending_.clear();
  return done_;
}

int ShotLedger::ShotOf(std::uint32_t id) const {
  const Beam* beam = Find(id);
  if (beam == nullptr || beam->shot < 0) return 0;
  return table_.shots[static_cast<std::size_t>(beam->shot)].number;
}

std::uint32_t ShotLedger::BouncesOf(std::uint32_t id) const {
  const Beam* beam = Find(id);
  return beam != nullptr ? BouncesNow(*beam) : 0;
}

}  // namespace sandbox
