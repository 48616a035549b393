// Frame timers: what each channel answers is set by the host before a frame.

#include <array>
#include <map>

#include "host_api.h"

namespace host {
namespace {
struct Channel {
  std::uint32_t ticks = 0;
  float delta_time = 0.0f;
};

// Every beam asks twice an update, so the usual channels are a flat array; an unset channel
// answers zero either way. Others, negative or far out, are looked up by number.
constexpr std::int32_t kFlatChannels = 256;

struct Channels {
  std::array<Channel, kFlatChannels> flat{};
  std::map<std::int32_t, Channel> others;
};

Channels& State() {
  static auto* channels = new Channels;
  return *channels;
}

bool IsFlat(std::int32_t channel) {
  return channel >= 0 && channel < kFlatChannels;
}

Channel ChannelOf(std::int32_t channel) {
  const Channels& channels = State();
  if (IsFlat(channel)) return channels.flat[static_cast<std::size_t>(channel)];
  const auto found = channels.others.find(channel);
  return found != channels.others.end() ? found->second : Channel{};
}
}  // namespace

void SetTimer(std::int32_t channel, std::uint32_t ticks, float delta_time) {
  if (IsFlat(channel)) {
    State().flat[static_cast<std::size_t>(channel)] = Channel{ticks, delta_time};
  } else {
    State().others[channel] = Channel{ticks, delta_time};
  }
}

void ClearTimers() {
  State().flat.fill(Channel{});
  State().others.clear();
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
