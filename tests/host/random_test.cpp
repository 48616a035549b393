// The random source: its seed, its range and its saved state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../../engine/kernel.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using RandomTest = wpl::testing::HostTest;

std::vector<std::uint32_t> Draw(int count) {
  std::vector<std::uint32_t> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(vexRandom_Rand());
  return numbers;
}

// The first hundred numbers are drawn before any SeedRandom call, so they show the sequence the
// fixture starts with; a seed of 1 must then give the same hundred.
TEST_F(RandomTest, RandomIsSeededInRangeAndRestorable) {
  const std::vector<std::uint32_t> after_reset = Draw(100);
  host::SeedRandom(1);
  EXPECT_EQ(Draw(100), after_reset) << "ResetAll seeds 1";
  // By now 200 numbers have been drawn, so a count of 100 shows that seeding restarts it.
  EXPECT_EQ(host::RandomDraws(), 100u);
  host::SeedRandom(2);
  EXPECT_NE(Draw(100), after_reset);

  std::uint32_t low = 32767;
  std::uint32_t high = 0;
  for (std::uint32_t n : Draw(100000)) {
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_LE(high, 32767u);
  // With 100000 draws over 32768 values each one is expected about three times, so both ends must
  // be approached closely.
  EXPECT_GT(high, 32700u);
  EXPECT_LT(low, 70u);

  // The state has to be read before the ten draws, because drawing moves it on.
  const std::uint64_t state = host::GetRandomState();
  const std::vector<std::uint32_t> ahead = Draw(10);
  host::SetRandomState(state);
  EXPECT_EQ(Draw(10), ahead);
}

}  // namespace
