#pragma once
// Seeds and sweeps: every run on a worker process of the sandbox (the engine is one per process,
// and each run starts from a fresh one), as many at once as asked, with a progress bar, ending in
// a table per variant. Ctrl-C and SIGTERM end the workers and remove the sweep's folder.

#include <ostream>
#include <string>

#include "cli/options.h"
#include "run/diagnostics.h"
#include "run/outcome.h"

namespace sandbox {

// program is the sandbox to start the workers from. jobs 0: one per core. Interrupted, it returns
// Failed with no message once its workers and folder are gone (Platform_Interrupted tells).
Outcome Sweep(const Options& options, const std::string& program, std::ostream& out,
              Diagnostics& diagnostics);

}  // namespace sandbox
