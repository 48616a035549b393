// The frame driver and the reset of the whole engine.

#include "../engine/messages.h"
#include "host_api.h"
#include "internal.h"
#include "world_state.h"

namespace host {
namespace {
// Sends message to every entity alive when the pass starts, skipping those destroyed on the way;
// the destroyed are freed when the pass is over.
void RunPass(std::uint32_t message) {
  internal::WorldState& world = internal::World();
  world.pass.assign(world.live.begin(), world.live.end());
  world.in_frame_pass = true;
  for (internal::EntityRecord* record : world.pass) {
    if (!record->destroyed) internal::Dispatch(record, message, 0, 0);
  }
  world.in_frame_pass = false;
  world.pass.clear();
  internal::FreeDoomedEntities();
}
}  // namespace

void RunFrame() {
  ClearDrawList();
  RunPass(MSG_UPDATE);
  RunPass(MSG_RENDER);
}

void ResetAll() {
  SetEventListener(nullptr);
  internal::ResetConsole();
  ClearTimers();
  SeedRandom(1);
  ClearRegistry();
  internal::ResetShaders();
  internal::ResetFaults();
  ResetWorld();
}

}  // namespace host
