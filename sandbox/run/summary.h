#pragma once
// The run's summary on stdout: what was fired, what it did, and what was left behind; names and
// paths with their control bytes escaped.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "run/run_stats.h"
#include "run/scene_entities.h"
#include "records/shot_facts.h"

namespace sandbox {

struct SummaryInfo {
  std::string scene;    // where the scene came from
  std::string module;   // where the module file came from
  std::string picture;  // file written, empty for none
  int picture_frame = -1;
  std::string events;      // file written, empty for none
  std::string report;      // file written, empty for none
  std::string saved_game;  // file written, empty for none
  int saved_at = -1;
  std::string loaded_game;  // file loaded, empty for none
  std::size_t trail_paths = 0;
  std::size_t trail_points = 0;
  std::size_t entity_cap = 0;
  std::size_t live_blocks = 0;
  std::vector<std::string> missing_shooters;  // shooters the world made no entity for
  float time_per_frame = 0.0f;
  std::uint32_t seed = 0;
  std::vector<int> destroyed_in;  // per target: frame, kSurvived or kDestroyedBeforeRun
  std::size_t warnings = 0;       // of the inputs; the summary adds its own (the entity cap reached)
};

void WriteSummary(std::ostream& out, const SummaryInfo& info, const RunStats& stats,
                  const std::vector<TargetState>& targets, const ShotTable& shots);

}  // namespace sandbox
