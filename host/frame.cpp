// The frame driver and the reset of the whole engine.

#include "../engine/messages.h"
#include "host_api.h"
#include "internal.h"
#include "world_state.h"

namespace host {
namespace {
// How far ahead a pass starts loading the entities it will dispatch to: after churn they lie
// anywhere in the store, and each would otherwise wait for memory in turn.
constexpr std::size_t kPrefetchAhead = 8;
constexpr std::size_t kCacheLine = 64;
// The record and the first bytes of its data block, which the store keeps right after it.
constexpr std::size_t kPrefetchBytes = sizeof(internal::EntityRecord) + 64;

void Prefetch(const internal::EntityRecord* record) {
#if defined(__GNUC__)
  const char* const bytes = reinterpret_cast<const char*>(record);
  for (std::size_t at = 0; at < kPrefetchBytes; at += kCacheLine) __builtin_prefetch(bytes + at);
#else
  (void)record;
#endif
}

// Sends message to every entity alive when the pass starts, skipping those destroyed on the way.
void RunPass(std::uint32_t message) {
  internal::WorldState& world = internal::World();
  world.pass.assign(world.live.begin(), world.live.end());
  const std::size_t count = world.pass.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) Prefetch(world.pass[i + kPrefetchAhead]);
    internal::EntityRecord* const record = world.pass[i];
    if (!record->destroyed) internal::Dispatch(record, message, 0, 0);
  }
  world.pass.clear();
}
}  // namespace

void RunFrame() {
  ClearDrawList();
  RunPass(MSG_UPDATE);
  RunPass(MSG_RENDER);
  // Entities destroyed since the last frame ended, in it or between frames, are freed now.
  internal::FreeDoomedEntities();
}

void ResetAll() {
  SetEventListener(nullptr);
  SetDrawEvents(false);
  internal::ResetConsole();
  ClearTimers();
  SeedRandom(1);
  ClearRegistry();
  internal::ResetShaders();
  internal::ResetFaults();
  ResetWorld();
}

}  // namespace host
