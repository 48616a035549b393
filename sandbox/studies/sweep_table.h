#pragma once
// A sweep's table: per variant, each figure's mean, min and max over the seeds, and when each
// target was destroyed. The same runs give the same table, whatever order they ran in.

#include <ostream>
#include <string>
#include <vector>

#include "run/run_figures.h"

namespace sandbox {

struct VariantRuns {
  std::vector<std::string> settings;  // "key=value"
  std::vector<RunFigures> runs;       // in seed order
  std::vector<bool> passed;           // per run: every goal passed; empty when the runs had none
};

struct FigureRow {
  std::string name;       // "explosions", "damage crate", "destroyed crate (s)"
  std::size_t count = 0;  // runs the figure has a value in
  double mean = 0, min = 0, max = 0;
  std::vector<double> values;  // per run, in seed order; runs without a value are left out
};

// With goals, first the row "goals pass rate": 1 for a run whose goals all passed, else 0.
std::vector<FigureRow> TableRows(const VariantRuns& variant);

// rank: "FIGURE" (highest mean first) or "FIGURE:low", a row's name with '_' allowed for a space.
// False with error when it can name no row of a table.
bool CheckRankFigure(const std::string& rank, std::string& error);
// Highest goal pass rate first, then by the rank figure (variants without it last); equals keep
// their order. False with error when no variant has a row of that name.
bool RankVariants(std::vector<VariantRuns>& variants, const std::string& rank, std::string& error);

void WriteSweepTable(std::ostream& out, const std::vector<VariantRuns>& variants);
// format "csv" or "json".
bool WriteTableFile(const std::string& path, const std::string& format,
                    const std::vector<VariantRuns>& variants, std::string& error);

}  // namespace sandbox
