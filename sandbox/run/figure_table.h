#pragma once
// The figures of a run, each declared once: its label, how it is read from the run's counts and
// where it shows. The summary, the comparison, the watch's list of what moved, a sweep's table
// and a child run's figures line all walk these tables.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_stats.h"
#include "run/scene_entities.h"

namespace sandbox {

struct SummaryInfo;

// Which way a figure is better, for "B is ahead" in a comparison over seeds.
enum class Better { kNeither, kMore, kLess };

struct RunFigure {
  const char* label;  // "peak live beams"
  std::int64_t (*read)(const RunStats& stats);
  // The summary's words after the value, "(peak entities 12, cap 4096)"; null for none.
  void (*detail)(std::ostream& out, const SummaryInfo& info, const RunStats& stats);
  bool compared;  // a row of the comparison's table
  int swept;      // place in a child's figures line and a sweep's table, from 1; 0: in neither
  Better better = Better::kNeither;
};

// A figure of each target, labelled "<name> <target>" ("damage crate").
struct TargetFigure {
  const char* name;
  std::int64_t (*read)(const TargetState& target);
  bool compared;
  int swept;
  Better better = Better::kNeither;  // for a foe; BetterFor gives it for each role
};

// Which way the figure is better for a target of this role: a foe's way as declared, a friend's
// the other way, a neutral target's neither.
Better BetterFor(const TargetFigure& figure, TargetRole role);

// In the summary's order, which the comparison and the watch keep.
std::span<const RunFigure> RunFigureTable();
std::span<const TargetFigure> TargetFigureTable();
// The swept ones in their place's order.
std::vector<const RunFigure*> SweptRunFigures();
std::vector<const TargetFigure*> SweptTargetFigures();

// A figure's key in the figures line: its label with '_' for each space.
std::string FigureKey(std::string_view label);
// "damage crate".
std::string TargetFigureLabel(const TargetFigure& figure, const TargetState& target);

// The label column of the summary, the comparison and the watch: indented, then padded.
void WriteLabel(std::ostream& out, std::string_view label);

}  // namespace sandbox
