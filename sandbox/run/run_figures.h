#pragma once
// The figures of one run that a sweep gathers, as one JSON line: what a child run prints for the
// sweep that started it. Written and read by walking the figure tables' swept figures.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "run/run_tally.h"

namespace sandbox {

struct TargetFigures {
  std::string name;
  std::vector<std::int64_t> values;    // per SweptTargetFigures()
  std::optional<double> destroyed_at;  // seconds into the run; none: survived
  TargetRole role = TargetRole::kFoe;
};

struct RunFigures {
  std::uint32_t seed = 0;
  std::vector<std::int64_t> values;  // per SweptRunFigures()
  std::vector<TargetFigures> targets;
};

RunFigures FiguresOf(const RunTally& tally, std::uint32_t seed);
// The figures as the figures line holds them.
nlohmann::json FiguresJson(const RunFigures& figures);
void WriteFigures(std::ostream& out, const RunFigures& figures);
// False when text holds no figures line.
bool ReadFigures(const std::string& text, RunFigures& figures);

}  // namespace sandbox
