#pragma once
// A sweep's table on the terminal: a row per variant in rank order, its settings, the goals
// passed and each figure as "mean (min..max)" over the seeds, in at most kTableWidth columns;
// the figures that do not fit are named in the last line, with where to find them.

#include <ostream>
#include <string>
#include <vector>

#include "studies/sweep_table.h"

namespace sandbox {

constexpr std::size_t kTableWidth = 120;

// rest_at says where every figure is ("sweep.csv"); empty: the option that writes them.
void WriteSweepTable(std::ostream& out, const std::vector<VariantRuns>& variants,
                     const std::string& rest_at = {});

}  // namespace sandbox
