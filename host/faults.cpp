// Fault injection: counters that make the nth allocation or entity creation fail.

#include <cstdint>

#include "host_api.h"
#include "internal.h"

namespace host {
namespace {
int g_alloc_countdown = 0;
int g_entity_countdown = 0;
std::uint64_t g_alloc_attempts = 0;
std::uint64_t g_entity_attempts = 0;
bool g_nameless_trace_entities = false;

// Counts one attempt, and one down; true on the attempt the counter was armed for.
bool TakeFault(int& countdown, std::uint64_t& attempts) {
  ++attempts;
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
void SetNamelessTraceEntities(bool on) {
  g_nameless_trace_entities = on;
}
std::uint64_t AllocationAttempts() {
  return g_alloc_attempts;
}
std::uint64_t EntityCreationAttempts() {
  return g_entity_attempts;
}

namespace internal {
bool NamelessTraceEntities() {
  return g_nameless_trace_entities;
}
bool TakeAllocationFault() {
  return TakeFault(g_alloc_countdown, g_alloc_attempts);
}
bool TakeEntityCreationFault() {
  return TakeFault(g_entity_countdown, g_entity_attempts);
}
void ResetFaults() {
  g_alloc_countdown = 0;
  g_entity_countdown = 0;
  g_alloc_attempts = 0;
  g_entity_attempts = 0;
  g_nameless_trace_entities = false;
}
}  // namespace internal

}  // namespace host
