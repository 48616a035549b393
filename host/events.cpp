// The world's event listener: what the world reports goes to it through Emit.

#include <utility>

#include "host_api.h"
#include "internal.h"

namespace host {
namespace internal {
namespace {
EventListener& Listener() {
  static auto* listener = new EventListener;
  return *listener;
}
bool g_draw_events = false;
}  // namespace

bool DrawEventsOn() {
  return g_draw_events;
}

// Every event names the entity whose message handler made it, so a listener never has to ask.
// The caller's event is filled in, not copied: a copy read back in wide loads what was just
// written field by field, and waits for every store before it (a new entity's zeroing).
void Emit(WorldEvent& event) {
  if (!Listener()) return;
  event.source_id = DispatchingEntityId();
  Listener()(event);
}
}  // namespace internal

void SetEventListener(EventListener listener) {
  internal::Listener() = std::move(listener);
}

void SetDrawEvents(bool on) {
  internal::g_draw_events = on;
}

}  // namespace host
