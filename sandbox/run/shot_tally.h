#pragma once
// The run's tallies of its shots and targets: each shot's number in firing order, beams, most
// bounces, hits and kills, and each target's damage window. A shot is known by its row in the
// table; a beam of no known shot has row kNoShot and counts for the run alone.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/damage_message.h"
#include "formats/scene.h"
#include "records/shot_facts.h"

namespace sandbox {

// Each scene shot's number from 1 in firing order, as formats/scene.h's ShotNumbers gives it: by
// frame, the scene's order within a frame, as the frame loop fires them.
std::vector<int> FiringNumbers(const Scene& scene);

class ShotTally {
 public:
  static constexpr std::int32_t kNoShot = -1;

  // The scene gives the shots' firing order.
  explicit ShotTally(const Scene& scene);

  // One damage window for each of the scene's targets.
  void Start(std::size_t targets);
  // The scene's shot number `shot` fired in frame; its row. targets: the scene's targets.
  std::int32_t Fire(int frame, int shot, bool made_beam, std::size_t targets);
  // One more beam of the shot in row.
  void CountBeam(std::int32_t row) { ++table_.shots[static_cast<std::size_t>(row)].beams; }
  // A beam of the shot in row has bounced this many times.
  void CountBounces(std::int32_t row, std::uint32_t bounces) { CountBounces(row, bounces, table_); }
  static void CountBounces(std::int32_t row, std::uint32_t bounces, ShotTable& table);
  // A hit on target (of targets, in scene order) in frame, by a beam of the shot in row, told
  // before the target's handler takes it off health_before.
  void CountHit(std::size_t target, std::size_t targets, int frame, const DamageMessage& hit,
                std::int64_t health_before, std::int32_t row);
  // The shot's number from 1 in firing order.
  int NumberOf(std::int32_t row) const { return table_.shots[static_cast<std::size_t>(row)].number; }
  const ShotTable& Table() const { return table_; }

 private:
  ShotTable table_;
  std::vector<int> shot_numbers_;  // per scene shot: its number in firing order
};

inline void ShotTally::CountBounces(std::int32_t row, std::uint32_t bounces, ShotTable& table) {
  table.most_bounces = std::max(table.most_bounces, bounces);
  if (row < 0) return;
  ShotFacts& shot = table.shots[static_cast<std::size_t>(row)];
  shot.most_bounces = std::max(shot.most_bounces, bounces);
}

}  // namespace sandbox
