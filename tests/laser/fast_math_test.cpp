#include "../../WEAPONS/wpLaser/fast_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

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
  std::uint32_t folded_before[1024];
  std::memcpy(before, RSqrtTable, sizeof before);
  std::memcpy(folded_before, RSqrtFoldedTable, sizeof folded_before);
  BuildRSqrtTable();
  EXPECT_EQ(std::memcmp(before, RSqrtTable, sizeof before), 0);
  EXPECT_EQ(std::memcmp(folded_before, RSqrtFoldedTable, sizeof folded_before), 0);
}

// The mantissa table and the exponent ((0xBE000000 - e) >> 1), as the table was first read.
float TableRSqrt(float x) {
  const std::uint32_t a = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t exponent = ((0xBE000000u - (a & 0x7F800000u)) >> 1) & 0x7F800000u;
  return std::bit_cast<float>(exponent | RSqrtTable[(a >> 14) & 0x3FFu]);
}

// Bit patterns first..last in steps of step whose FastRSqrt differs from TableRSqrt.
std::uint64_t CountDifferences(std::uint64_t first, std::uint64_t last, std::uint64_t step) {
  std::uint64_t differences = 0;
  for (std::uint64_t bits = first; bits <= last; bits += step) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    differences += std::bit_cast<std::uint32_t>(FastRSqrt(x)) != std::bit_cast<std::uint32_t>(TableRSqrt(x));
  }
  return differences;
}

TEST(FastRSqrt, FoldedTableGivesTheTableResult) {
  // Every sign and exponent with the first and last mantissas, and a prime stride over the rest.
  for (std::uint64_t high = 0; high < 512; ++high) {
    SCOPED_TRACE(high);
    EXPECT_EQ(CountDifferences(high << 23, (high << 23) + 0x3FFFu, 1), 0u);
    EXPECT_EQ(CountDifferences((high << 23) + 0x7FC000u, (high << 23) + 0x7FFFFFu, 1), 0u);
  }
  EXPECT_EQ(CountDifferences(0, 0xFFFFFFFFu, 65521), 0u);
}

// All 2^32 patterns; not in the default run (a minute and a half unoptimised):
//   laser_tests --gtest_also_run_disabled_tests --gtest_filter='*EveryBitPattern*'
TEST(FastRSqrt, DISABLED_FoldedTableGivesTheTableResultOnEveryBitPattern) {
  EXPECT_EQ(CountDifferences(0, 0xFFFFFFFFu, 1), 0u);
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

// The squared length with exact products and one rounding, as the engine computes it.
float OnceRoundedSquaredLength(const D3DXVECTOR3& v) {
  return static_cast<float>(static_cast<double>(v.z) * v.z + static_cast<double>(v.y) * v.y +
                            static_cast<double>(v.x) * v.x);
}

// Vectors of every size, and vectors whose squared length lies within a few units in the last
// place of a change of table entry, where a float sum could read the wrong one.
std::uint64_t CountInvLengthDifferences(std::uint64_t count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::uint32_t> any_bits;
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> octave(-140, 120);
  std::uint64_t differences = 0;
  const auto check = [&differences](const D3DXVECTOR3& v) {
    differences += std::bit_cast<std::uint32_t>(FastInvLength(v)) !=
                   std::bit_cast<std::uint32_t>(FastRSqrt(OnceRoundedSquaredLength(v)));
  };
  for (std::uint64_t i = 0; i < count; ++i) {
    // Any bit patterns: huge, tiny, subnormal and infinite components. Which of two
    // not-a-numbers a sum passes on is up to the compiler, so those are left out.
    const D3DXVECTOR3 any{std::bit_cast<float>(any_bits(random)), std::bit_cast<float>(any_bits(random)),
                          std::bit_cast<float>(any_bits(random))};
    if (!std::isnan(any.x) && !std::isnan(any.y) && !std::isnan(any.z)) check(any);
    // A squared length of 2^e times a ten-bit mantissa, then x moved by up to 3 ulps each way.
    const double target = std::ldexp(1.0 + (any_bits(random) & 0x3FFu) / 1024.0, octave(random));
    const float y = static_cast<float>(unit(random) * std::sqrt(target / 2.0));
    const float z = static_cast<float>(unit(random) * std::sqrt(target / 2.0));
    const double rest = target - static_cast<double>(y) * y - static_cast<double>(z) * z;
    float x = static_cast<float>(std::sqrt(rest));
    for (int step = 0; step < 3; ++step) x = std::nextafter(x, 0.0f);
    for (int step = 0; step < 7; ++step, x = std::nextafter(x, 1e30f)) {
      check({x, y, z});
      check({-z, x, y});
    }
  }
  return differences;
}

TEST(FastInvLength, ReadsTheTableAsTheOnceRoundedSumDoes) {
  EXPECT_EQ(CountInvLengthDifferences(200000, 1), 0u);
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const D3DXVECTOR3 cases[] = {
      {0, 0, 0},     {tiny, 0, 0},        {1e-20f, 3e-21f, 0}, {1e-19f, 1e-19f, 1e-19f},
      {1e19f, 0, 0}, {1.8e19f, 1e19f, 0}, {inf, 0, 0},         {nan, 1, 1},
      {1, 0, 0},     {0.5f, 0.5f, 0.5f},  {3, 4, 12}};
  for (const D3DXVECTOR3& v : cases) {
    SCOPED_TRACE(::testing::Message() << v.x << " " << v.y << " " << v.z);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FastInvLength(v)),
              std::bit_cast<std::uint32_t>(FastRSqrt(OnceRoundedSquaredLength(v))));
  }
}

// Thirty million rounds, about 450 million vectors; not in the default run (minutes):
//   laser_tests --gtest_also_run_disabled_tests --gtest_filter='*ManyVectors*'
TEST(FastInvLength, DISABLED_ReadsTheTableAsTheOnceRoundedSumDoesOnManyVectors) {
  EXPECT_EQ(CountInvLengthDifferences(30000000, 2), 0u);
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
