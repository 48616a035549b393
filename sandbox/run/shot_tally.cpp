/*
 * Builds the run's shot table while shots are fired and hits land. Fire appends a row and returns
 * its index, by which later calls find the shot, so rows are never reordered here. CountHit
 * updates the target's window first and then, for a known shot, that shot's row. DamagePerSecond
 * turns a window into a rate.
 */
#include "run/shot_tally.h"

#include <climits>
#include <cmath>

#include "run/saturating_add.h"

namespace sandbox {

std::int64_t DamagePerSecond(const TargetWindow& window, int last_frame, float time_per_frame) {
  if (window.first_hit_frame < 0) return 0;
  // A target not destroyed is measured to the last frame, and never to one before its first hit,
  // so the span holds at least one frame.
  const int end = window.kill_frame >= 0 ? window.kill_frame : std::max(last_frame, window.first_hit_frame);
  // Both end frames count: a first hit in frame 10 and a kill in 12 at 0.05 s per frame make 0.15
  // s, so 30 damage gives 200.
  const double seconds = static_cast<double>(time_per_frame) * (end - window.first_hit_frame + 1);
  if (!(seconds > 0.0)) return 0;
  const double rate = std::round(static_cast<double>(window.damage) / seconds);
  // The bound lies just under the 64-bit limit, so the cast below cannot overflow.
  if (!(rate < 9.0e18)) return rate > 0.0 ? INT64_MAX : 0;
  return rate > -9.0e18 ? static_cast<std::int64_t>(rate) : INT64_MIN;
}

std::vector<int> FiringNumbers(const Scene& scene) {
  return ShotNumbers(scene);
}

ShotTally::ShotTally(const Scene& scene) : shot_numbers_(FiringNumbers(scene)) {}

void ShotTally::Start(std::size_t targets) {
  table_.targets.assign(targets, TargetWindow{});
}

std::int32_t ShotTally::Fire(int frame, int shot, bool made_beam, std::size_t targets) {
  const std::size_t index = static_cast<std::size_t>(shot);
  ShotFacts facts;
  // A negative shot wraps to a huge index and gets number 0 too.
  facts.number = index < shot_numbers_.size() ? shot_numbers_[index] : 0;
  facts.frame = frame;
  facts.made_beam = made_beam;
  facts.targets.assign(targets, ShotTargetFacts{});
  table_.shots.push_back(std::move(facts));
  return static_cast<std::int32_t>(table_.shots.size() - 1);
}

void ShotTally::CountHit(std::size_t target, std::size_t targets, int frame, const DamageMessage& hit,
                         std::int64_t health_before, std::int32_t row) {
  const bool kills = health_before > 0 && health_before - hit.damage <= 0;
  if (table_.targets.size() < targets) table_.targets.resize(targets);
  TargetWindow& window = table_.targets[target];
  if (window.first_hit_frame < 0) window.first_hit_frame = frame;
  // Damage in the kill's own frame still counts: after a kill in frame 7, a hit in 7 is added, one
  // in 8 is not.
  const bool killed_before = window.kill_frame >= 0 && window.kill_frame < frame;
  if (!killed_before) window.damage = SaturatingAdd<std::int64_t>(window.damage, hit.damage);
  const bool first_kill = kills && window.kill_frame < 0;
  if (first_kill) window.kill_frame = frame;
  const TargetHit mark{frame, row >= 0 ? NumberOf(row) : 0, (hit.damage_flags & DAMAGE_SPLASH) != 0,
                       hit.damage};
  window.last_hit = mark;
  if (window.first_hit.frame < 0) window.first_hit = mark;
  if (hit.damage > 0 && window.first_damage.frame < 0) window.first_damage = mark;
  if (first_kill) window.kill = mark;

  // A hit of no known shot has already changed the target's window; only the per-shot figures are
  // skipped.
  if (row < 0) return;
  ShotFacts& shot = table_.shots[static_cast<std::size_t>(row)];
  ShotTargetFacts& on_target = shot.targets[target];
  on_target.hits = SaturatingAdd<std::int64_t>(on_target.hits, 1);
  on_target.damage = SaturatingAdd<std::int64_t>(on_target.damage, hit.damage);
  if (shot.first_hit_frame < 0) shot.first_hit_frame = frame;
  if (first_kill) shot.kills.push_back({target, frame});
}

}  // namespace sandbox
