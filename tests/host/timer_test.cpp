// Timers, per channel.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "../../engine/kernel.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using TimerTest = wpl::testing::HostTest;

// Sets every channel first and reads them back afterwards, so that two channels sharing a place,
// such as 0 and 256, would show as a wrong value.
TEST_F(TimerTest, TimersAnswerPerChannel) {
  // Small channels and those far out or negative answer alike.
  const std::int32_t channels[] = {0, 7, 255, 256, 100000, -1, INT32_MIN, INT32_MAX};
  for (std::size_t i = 0; i < std::size(channels); ++i) {
    // The index makes each pair different: channel 256 is at index 3 and gets 19 ticks and a time
    // of 1.5.
    host::SetTimer(channels[i], 16 + static_cast<std::uint32_t>(i), 0.5f * static_cast<float>(i));
  }
  for (std::size_t i = 0; i < std::size(channels); ++i) {
    SCOPED_TRACE(channels[i]);
    EXPECT_EQ(vexTimer_GetDeltaTicks(channels[i]), 16 + i);
    EXPECT_EQ(vexTimer_GetDeltaTime(channels[i]), 0.5f * static_cast<float>(i));
  }
  // Channels that were not set read as zero, the same answer as after ClearTimers.
  EXPECT_EQ(vexTimer_GetDeltaTicks(3), 0u);
  EXPECT_EQ(vexTimer_GetDeltaTime(-2), 0.0f);
  host::ClearTimers();
  for (const std::int32_t channel : channels) {
    EXPECT_EQ(vexTimer_GetDeltaTicks(channel), 0u);
    EXPECT_EQ(vexTimer_GetDeltaTime(channel), 0.0f);
  }
}

}  // namespace
