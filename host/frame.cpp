// The frame driver and the reset of the whole engine.

#include "host_api.h"
#include "internal.h"

namespace host {

void RunFrame() {
  ClearDrawList();
}

void ResetAll() {
  internal::ResetConsole();
  ClearTimers();
  SeedRandom(1);
  ClearRegistry();
  internal::ResetShaders();
  internal::ResetFaults();
  SetFixedLocalTime(nullptr);
  SetEventListener(nullptr);
  ResetWorld();
}

}  // namespace host
