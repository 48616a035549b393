#pragma once
// A sweep's runs: every variant (the product of the --sweep values) with every seed.

#include <cstdint>
#include <string>
#include <vector>

namespace sandbox {

struct SweepPlan {
  std::vector<std::uint32_t> seeds;                // empty: each run keeps its scene's seed
  std::vector<std::vector<std::string>> variants;  // "key=value" settings of each; one empty variant at least
};

// "1..20", "3,5,9" or "7" into seeds; "seeds: ..." in error otherwise.
bool ParseSeeds(const std::string& text, std::vector<std::uint32_t>& seeds, std::string& error);
// seeds as ParseSeeds; each sweep "key=v1,v2,...", variants in the order of the product (the last
// sweep changes fastest).
bool PlanSweep(const std::string& seeds, const std::vector<std::string>& sweeps, SweepPlan& plan,
               std::string& error);

}  // namespace sandbox
