#pragma once
// A sweep's table: per variant, each figure's mean, min and max over the seeds, and when each
// target was destroyed; and the variants' ranking. The same runs give the same table, whatever
// order they ran in. Written by sweep_table_terminal.h and sweep_table_files.h.

#include <cstdint>
#include <string>
#include <vector>

#include "run/goals.h"
#include "run/run_figures.h"

namespace sandbox {

struct VariantRuns {
  std::vector<std::string> settings;               // "key=value"
  std::vector<RunFigures> runs;                    // in seed order
  std::vector<bool> passed;                        // per run: every goal passed; empty when the runs had none
  std::vector<std::vector<GoalVerdict>> verdicts;  // per run with goals, in seed order
};

struct FigureRow {
  std::string name;       // "explosions", "damage crate", "destroyed crate (s)"
  std::size_t count = 0;  // runs the figure has a value in
  double mean = 0, min = 0, max = 0;
  std::vector<double> values;        // per run, in seed order; runs without a value are left out
  std::vector<std::uint32_t> seeds;  // the seed of each value
  bool partial = false;              // may have no value in some runs (a target's time destroyed)
};

// With goals, first the row "goals pass rate": 1 for a run whose goals all passed, else 0.
std::vector<FigureRow> TableRows(const VariantRuns& variant);

// rank: "FIGURE" (highest mean first) or "FIGURE:low", a row's name with '_' allowed for a space.
// False with error when it can name no row of a table.
bool CheckRankFigure(const std::string& rank, std::string& error);
// Highest goal pass rate first, then by the rank figure (variants without it last); equals keep
// their order. False with error when no variant has a row of that name.
bool RankVariants(std::vector<VariantRuns>& variants, const std::string& rank, std::string& error);

// "key" of a setting "key=value", and its value.
std::string SettingKey(const std::string& setting);
std::string SettingValue(const std::string& setting);
// The variant's seeds, runs of consecutive ones as FIRST..LAST: "1..20", "3,5,9".
std::string SeedsText(const VariantRuns& variant);
// The names of the rows of every variant, each once, in the order they first come.
std::vector<std::string> RowNames(const std::vector<VariantRuns>& variants);
const FigureRow* FindRow(const std::vector<FigureRow>& rows, const std::string& name);

}  // namespace sandbox
