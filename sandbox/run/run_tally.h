#pragma once
// A run's tally: its figures, what its summary shows, its targets with their fates, and what
// each shot did.

#include <string>
#include <vector>

#include "run/scene_entities.h"
#include "run/session.h"
#include "records/shot_facts.h"
#include "run/summary.h"
#include "run/target_fate.h"

namespace sandbox {

struct RunTally {
  SummaryInfo info;
  RunStats stats;
  std::vector<TargetState> targets;
  ShotTable shots;
};

// FateText of one of the run's targets.
inline std::string TargetFate(const RunTally& tally, std::size_t target) {
  const std::vector<int>& destroyed = tally.info.destroyed_in;
  return FateText(target < destroyed.size() ? destroyed[target] : kSurvived, tally.info.time_per_frame,
                  tally.stats.first_frame);
}

}  // namespace sandbox
