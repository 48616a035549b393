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
};

struct FigureRow {
  std::string name;       // "explosions", "damage crate", "destroyed crate (s)"
  std::size_t count = 0;  // runs the figure has a value in
  double mean = 0, min = 0, max = 0;
  std::vector<double> values;  // per run, in seed order; runs without a value are left out
};

std::vector<FigureRow> TableRows(const VariantRuns& variant);

void WriteSweepTable(std::ostream& out, const std::vector<VariantRuns>& variants);
// format "csv" or "json".
bool WriteTableFile(const std::string& path, const std::string& format,
                    const std::vector<VariantRuns>& variants, std::string& error);

}  // namespace sandbox
