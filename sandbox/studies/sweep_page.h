#pragma once
// A sweep's page (--html with --seeds or --sweep): each figure against each swept parameter with
// its min..max band over the seeds, the pass rate per variant, a heat map over two swept
// parameters, the goals' limits on the charts and each variant's command line. One file that
// embeds everything it draws with and fetches nothing.

#include <string>
#include <vector>

#include "studies/sweep_table.h"

namespace sandbox {

struct SweepPageFacts {
  std::vector<std::string> command;  // the sweep's run as a command line, without its variants and seeds
  std::vector<std::string> goals;    // the command line's goals
  std::string seeds;                 // as given; empty: each run kept its scene's seed
  std::size_t runs = 0;
};

// The page's data, as JSON text; variants in rank order. The figures read as the CSV gives them.
std::string SweepPageData(const std::vector<VariantRuns>& variants, const SweepPageFacts& facts);
bool WriteSweepPage(const std::string& path, const std::vector<VariantRuns>& variants,
                    const SweepPageFacts& facts, std::string& error);

// The command line that runs the variant over the sweep's seeds, as a shell reads it.
std::string VariantCommand(const VariantRuns& variant, const SweepPageFacts& facts);

}  // namespace sandbox
