// Timers, per channel.

#include <gtest/gtest.h>

#include "../../engine/kernel.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using TimerTest = wpl::testing::HostTest;

TEST_F(TimerTest, TimersAnswerPerChannel) {
  host::SetTimer(0, 16, 0.016f);
  host::SetTimer(7, 33, 0.033f);
  EXPECT_EQ(vexTimer_GetDeltaTicks(0), 16u);
  EXPECT_FLOAT_EQ(vexTimer_GetDeltaTime(7), 0.033f);
  EXPECT_EQ(vexTimer_GetDeltaTicks(3), 0u);
  host::ClearTimers();
  EXPECT_EQ(vexTimer_GetDeltaTicks(7), 0u);
}

}  // namespace
