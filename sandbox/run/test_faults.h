#pragma once
// The testing faults of a request, armed once the engine is reset: at the end, the run's counts
// of tracked allocations and entity creations (a sweep's range) and the blocks alive.

#include <string>

#include "run/run_request.h"

namespace sandbox {

bool FaultsArmed(const RunRequest& request);
void ArmFaults(const RunRequest& request);
std::string FaultCounts();

}  // namespace sandbox
