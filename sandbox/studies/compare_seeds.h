#pragma once
// Two module files on the same scene over several seeds: per figure the mean of A and of B, their
// difference and in how many seeds B is ahead (the figure table says which way is better), and
// each side's goals passed. The runs are made here, one after another: each returns its whole
// tally, where a sweep's workers give only the figures of its table.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "run/diagnostics.h"
#include "run/run_request.h"
#include "studies/compare.h"

namespace sandbox {

// request as for Compare, without a picture or a page; seeds_text names the seeds in the output.
Comparison CompareOverSeeds(const RunRequest& request, const std::string& module_b,
                            const std::vector<std::uint32_t>& seeds, const std::string& seeds_text,
                            std::ostream& out, Diagnostics& diagnostics);

}  // namespace sandbox
