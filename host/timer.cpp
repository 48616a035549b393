// Frame timers: what each channel answers is set by the host before a frame.

#include <map>

#include "host_api.h"

namespace host {
namespace {
struct Channel {
  std::uint32_t ticks = 0;
  float delta_time = 0.0f;
};

std::map<std::int32_t, Channel>& Channels() {
  static auto* channels = new std::map<std::int32_t, Channel>;
  return *channels;
}

Channel ChannelOf(std::int32_t channel) {
  const auto found = Channels().find(channel);
  return found != Channels().end() ? found->second : Channel{};
}
}  // namespace

void SetTimer(std::int32_t channel, std::uint32_t ticks, float delta_time) {
  Channels()[channel] = Channel{ticks, delta_time};
}

void ClearTimers() {
  Channels().clear();
}

}  // namespace host

extern "C" {
std::uint32_t vexTimer_GetDeltaTicks(std::int32_t channel) {
  return host::ChannelOf(channel).ticks;
}
float vexTimer_GetDeltaTime(std::int32_t channel) {
  return host::ChannelOf(channel).delta_time;
}
}
