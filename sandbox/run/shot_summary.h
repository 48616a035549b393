#pragma once
// The summary's table of shots, one row per target each shot hit, and its block of each target's
// damage per second; both fit in 120 columns whatever the names.

#include <ostream>
#include <vector>

#include "run/scene_entities.h"
#include "records/shot_facts.h"

namespace sandbox {

void WriteShotTable(std::ostream& out, const ShotTable& table, const std::vector<TargetState>& targets,
                    float time_per_frame);
// destroyed_in: each target's fate (TargetFates); one destroyed before the run has no rate.
void WriteDamagePerSecond(std::ostream& out, const std::vector<TargetState>& targets,
                          const std::vector<int>& destroyed_in);

}  // namespace sandbox
