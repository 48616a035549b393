// Fault injection: counters that make the nth allocation or entity creation fail.

#include "host_api.h"
#include "internal.h"

namespace host {
namespace {
int g_alloc_countdown = 0;
int g_entity_countdown = 0;

// Counts one attempt down; true on the attempt the counter was armed for.
bool TakeFault(int& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}
}  // namespace

void FailNthAllocation(int nth) {
  g_alloc_countdown = nth > 0 ? nth : 0;
}
void FailNthEntityCreation(int nth) {
  g_entity_countdown = nth > 0 ? nth : 0;
}

namespace internal {
bool TakeAllocationFault() {
  return TakeFault(g_alloc_countdown);
}
bool TakeEntityCreationFault() {
  return TakeFault(g_entity_countdown);
}
void ResetFaults() {
  g_alloc_countdown = 0;
  g_entity_countdown = 0;
}
}  // namespace internal

}  // namespace host
