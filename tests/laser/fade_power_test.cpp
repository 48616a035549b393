// The table-driven fade power against std::pow: the same color on every base it is given.

#include "../../WEAPONS/wpLaser/fade_power.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

std::uint32_t PowFade(std::uint32_t packed, double base, float exponent, bool on_alpha) {
  return ColorFade(packed, static_cast<float>(std::pow(base, static_cast<double>(exponent))), on_alpha);
}

// Bases a beam can see: the view factor and one less it, uniform and spread over many octaves,
// with the edges of the table's range and the ones pow handles alone.
std::vector<double> Bases(std::size_t count) {
  std::vector<double> bases = {0.0,
                               -0.0,
                               1.0,
                               std::nextafter(1.0, 0.0),
                               2.0,
                               std::nextafter(2.0, 0.0),
                               0x1p-64,
                               std::nextafter(0x1p-64, 0.0),
                               0x1p-1074,
                               -0.0015,
                               1.0015,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()};
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.002);
  std::uniform_real_distribution<double> octave(-70.0, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    const double f = unit(random);
    bases.push_back(f);
    bases.push_back(1.0 - f);
    bases.push_back(std::exp2(octave(random)));
  }
  return bases;
}

TEST(FadeByPower, GivesTheColorOfStdPowForEveryExponentAndBase) {
  const float exponents[] = {0.1f,
                             0.0f,
                             0.5f,
                             1.0f,
                             2.0f,
                             3.7f,
                             10.0f,
                             0.37f,
                             -0.5f,
                             -2.0f,
                             64.0f,
                             -64.0f,
                             64.5f,
                             1e-8f,
                             30.25f,
                             -0.0f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
  const std::uint32_t colors[] = {0xFFFFFFFFu, 0x80FF4000u, 0x12345678u, 0xFF010203u, 0x00FFFFFFu};
  const std::vector<double> bases = Bases(20000);
  FadePowerTable table;
  for (float exponent : exponents) {
    SCOPED_TRACE(exponent);
    std::size_t differences = 0;
    for (double base : bases) {
      for (std::uint32_t packed : colors) {
        for (bool on_alpha : {false, true}) {
          const std::uint32_t expected = PowFade(packed, base, exponent, on_alpha);
          const std::uint32_t got = FadeByPower(packed, base, exponent, table, on_alpha);
          if (got != expected && differences++ < 5)
            ADD_FAILURE() << std::hexfloat << "base " << base << " color " << std::hex << packed << " alpha "
                          << on_alpha << ": " << got << " instead of " << expected;
        }
      }
    }
    EXPECT_EQ(differences, 0u);
  }
}

TEST(FadePowerTable, SettlesNearlyEveryFadeItself) {
  // Bounds so loose that pow decides would still pass the test above; they must stay tight.
  const std::vector<double> bases = Bases(20000);
  for (float exponent : {0.1f, 1.0f, 3.7f, 10.0f}) {
    SCOPED_TRACE(exponent);
    FadePowerTable table;
    table.Prepare(exponent);
    std::size_t in_range = 0;
    std::size_t settled = 0;
    for (double base : bases) {
      float lo;
      float hi;
      if (!table.Bounds(base, &lo, &hi)) continue;
      ++in_range;
      settled += lo == hi || ColorFade(0xFFFFFFFFu, lo, false) == ColorFade(0xFFFFFFFFu, hi, false);
      EXPECT_LE(lo, hi);
    }
    EXPECT_GT(in_range, bases.size() * 9 / 10);
    EXPECT_GT(settled, in_range * 999 / 1000);
  }
}

TEST(FadePowerTable, IsRebuiltWhenTheExponentChanges) {
  FadePowerTable table;
  const double base = 0.3;
  EXPECT_EQ(FadeByPower(0xFFFFFFFFu, base, 2.0f, table, true), PowFade(0xFFFFFFFFu, base, 2.0f, true));
  EXPECT_EQ(FadeByPower(0xFFFFFFFFu, base, 0.5f, table, true), PowFade(0xFFFFFFFFu, base, 0.5f, true));
  // Beyond the table's exponents pow answers alone, and a usable exponent afterwards builds again.
  EXPECT_EQ(FadeByPower(0xFFFFFFFFu, base, 100.0f, table, true), PowFade(0xFFFFFFFFu, base, 100.0f, true));
  table.Prepare(1.0f);
  float lo;
  float hi;
  ASSERT_TRUE(table.Bounds(base, &lo, &hi));
  EXPECT_EQ(lo, 0.3f);
  EXPECT_EQ(hi, 0.3f);
}

}  // namespace
