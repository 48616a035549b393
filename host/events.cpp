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
}  // namespace

// Every event names the entity whose message handler made it, so a listener never has to ask.
void Emit(const WorldEvent& event) {
  if (!Listener()) return;
  WorldEvent sourced = event;
  sourced.source_id = DispatchingEntityId();
  Listener()(sourced);
}
}  // namespace internal

void SetEventListener(EventListener listener) {
  internal::Listener() = std::move(listener);
}

}  // namespace host
