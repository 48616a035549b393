#pragma once
// A sweep's table as a file. CSV: a row per variant in rank order, its settings, runs and seeds,
// then for each figure its mean, min and max (and its runs, for a figure some runs lack). JSON:
// a variant each, every figure's value per seed paired with its seed. Numbers as figure_number.h.

#include <string>
#include <vector>

#include "studies/sweep_table.h"

namespace sandbox {

std::string SweepCsv(const std::vector<VariantRuns>& variants);
std::string SweepJson(const std::vector<VariantRuns>& variants);
// format "csv" or "json".
bool WriteTableFile(const std::string& path, const std::string& format,
                    const std::vector<VariantRuns>& variants, std::string& error);

}  // namespace sandbox
