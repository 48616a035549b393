#include "../../WEAPONS/wpLaser/fast_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

TEST(FastRSqrt, GivesTheTableResultBitForBit) {
  struct Case {
    float x;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {0.25f, 0x3FFFE000u}, {0.5f, 0x3FB50000u},  {1.0f, 0x3F7FE000u}, {2.0f, 0x3F350000u},
      {3.0f, 0x3F13C000u},  {4.0f, 0x3EFFE000u},  {9.0f, 0x3EAAA000u}, {100.0f, 0x3DCCC000u},
      {0.0f, 0x5F350000u},  {16.0f, 0x3E7FE000u},  // powers of four come out just below, never at half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FastRSqrt(c.x)), c.bits);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FastRSqrt(-c.x)), c.bits);  // sign ignored
  }
}

TEST(RSqrtTable, HoldsOnlyTheTopTenMantissaBits) {
  EXPECT_EQ(RSqrtTable[0], 0x350000u);
  // 1/sqrt(1 - 2^-10) is 1 + 2^-11 + ..., whose mantissa has nothing at bit 13 or above.
  EXPECT_EQ(RSqrtTable[511], 0u);
  EXPECT_EQ(RSqrtTable[512], 0x7FE000u);
  EXPECT_EQ(RSqrtTable[513], 0x7FC000u);
  EXPECT_EQ(RSqrtTable[1023], 0x350000u);
  for (std::uint32_t entry : RSqrtTable) EXPECT_EQ(entry & ~0x007FE000u, 0u);
}

TEST(RSqrtTable, IsBuiltOnceAndASecondBuildChangesNothing) {
  std::uint32_t before[1024];
  std::memcpy(before, RSqrtTable, sizeof before);
  BuildRSqrtTable();
  EXPECT_EQ(std::memcmp(before, RSqrtTable, sizeof before), 0);
}

// Every 4099th positive normal float against the exact value.
TEST(FastRSqrt, StaysWithinATenthOfAPercentOverAllNormalFloats) {
  constexpr double kLow = -0.00093;
  constexpr double kHigh = 0.00098;
  double lowest = 0.0;
  double highest = 0.0;
  for (std::uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 4099) {
    const float x = std::bit_cast<float>(bits);
    const double error = FastRSqrt(x) * std::sqrt(static_cast<double>(x)) - 1.0;
    lowest = std::min(lowest, error);
    highest = std::max(highest, error);
  }
  EXPECT_GE(lowest, kLow);
  EXPECT_LE(highest, kHigh);
  EXPECT_GT(highest, 0.0);  // the result may come out above the exact value
}

TEST(FastNormalize, ScalesByTheTableReciprocal) {
  struct Case {
    D3DXVECTOR3 in;
    D3DXVECTOR3 out;
  };
  const Case cases[] = {
      {{3, 4, 0}, {0.599853515625f, 0.7998046875f, 0}},
      {{0, 0, 0}, {0, 0, 0}},  // FastRSqrt(0) is finite: no not-a-number
      {{0, -2, 0}, {0, -0.99951171875f, 0}},
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 v = c.in;
    FastNormalize(v);
    EXPECT_EQ(v.x, c.out.x);
    EXPECT_EQ(v.y, c.out.y);
    EXPECT_EQ(v.z, c.out.z);
  }
  EXPECT_EQ(FastInvLength({3, 4, 0}), FastRSqrt(25.0f));
}

}  // namespace
