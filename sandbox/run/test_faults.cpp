/*
 * Passes a request's faults to the host's counters and reports their totals as one line.
 */
#include "run/test_faults.h"

#include "../../host/host_api.h"

namespace sandbox {

bool FaultsArmed(const RunRequest& request) {
  return request.fail_allocation || request.fail_entity;
}

void ArmFaults(const RunRequest& request) {
  // Tests whether a count was given, not its value, so a given 0 is passed on too.
  if (request.fail_allocation) host::FailNthAllocation(*request.fail_allocation);
  if (request.fail_entity) host::FailNthEntityCreation(*request.fail_entity);
}

std::string FaultCounts() {
  return "test faults: " + std::to_string(host::AllocationAttempts()) + " tracked allocations, " +
         std::to_string(host::EntityCreationAttempts()) + " entity creations, " +
         std::to_string(host::LiveBlockCount()) + " tracked blocks alive";
}

}  // namespace sandbox
