#pragma once
// Seeds and sweeps: one child process of the sandbox per run (the engine is one per process),
// as many at once as asked, with a progress bar, ending in a table per variant.

#include <ostream>
#include <string>

#include "cli/options.h"
#include "run/diagnostics.h"
#include "run/outcome.h"

namespace sandbox {

// program is the sandbox to start for each run. jobs 0: one per core.
Outcome Sweep(const Options& options, const std::string& program, std::ostream& out,
              Diagnostics& diagnostics);

}  // namespace sandbox
