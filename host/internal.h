#pragma once
// Links between the stand-in engine's own files; nothing outside host/ sees these.

#include <cstdint>

#include "host_api.h"

namespace host::internal {

// Fault injection: true when the allocation or entity creation now being made must fail.
bool TakeAllocationFault();
bool TakeEntityCreationFault();
bool NamelessTraceEntities();
void ResetFaults();

// Names of console variables and registered classes: A to Z match a to z.
bool SameName(const char* a, const char* b);

// Console variables back to their defaults and the sink to stdout.
void ResetConsole();
// Every shader record, its failure list and its call log dropped.
void ResetShaders();

// Id of the entity whose handler is running, 0 outside a dispatch.
std::uint32_t DispatchingEntityId();
// Hands an event to the listener, if one is set, with its source_id filled in.
void Emit(WorldEvent& event);
// Whether draw calls are reported as events (SetDrawEvents).
bool DrawEventsOn();

}  // namespace host::internal
