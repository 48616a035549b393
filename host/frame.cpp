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
// Nothing leaves live before the frame ends and entities made on the way are appended, so the
// pass walks live itself up to its length at the start, no copy of it taken. With kept, the
// entries still alive after their dispatch, and those made on the way, are appended to it: the
// live list the frame's end keeps, gathered while the records are loaded anyway.
void RunPass(std::uint32_t message, std::vector<internal::EntityRecord*>* kept) {
  internal::WorldState& world = internal::World();
  const std::vector<internal::EntityRecord*>& live = world.live;
  const std::size_t count = live.size();
  // A handler may grow live, moving it: it is indexed afresh each time.
  for (std::size_t i = 0; i < count && i < live.size(); ++i) {
    if (i + kPrefetchAhead < count && i + kPrefetchAhead < live.size()) Prefetch(live[i + kPrefetchAhead]);
    internal::EntityRecord* const record = live[i];
    if (!record->destroyed) internal::Dispatch(record, message, 0, 0);
    if (kept != nullptr && !record->destroyed) kept->push_back(record);
  }
  if (kept == nullptr) return;
  for (std::size_t i = count; i < live.size(); ++i) {
    if (!live[i]->destroyed) kept->push_back(live[i]);
  }
}
}  // namespace

void RunFrame() {
  ClearDrawList();
  RunPass(MSG_UPDATE, nullptr);
  // Entities destroyed since the last frame ended, in it or between frames, are freed now. When
  // some are, the render pass gathers the live list without them; should a render handler
  // destroy one, entries kept before it may be stale, and the list is swept instead.
  internal::WorldState& world = internal::World();
  const std::size_t doomed = world.doomed.size();
  world.kept.clear();
  RunPass(MSG_RENDER, doomed != 0 ? &world.kept : nullptr);
  if (doomed != 0 && world.doomed.size() == doomed) {
    internal::FreeDoomedEntities(&world.kept);
  } else {
    internal::FreeDoomedEntities(nullptr);
  }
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
