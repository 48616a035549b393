// The table-driven fade power against std::pow: the same color on every base it is given, for
// the fade taken from the power itself and for the portable one from its bounds.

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

using FadeFunction = std::uint32_t (*)(std::uint32_t packed, double base, float exponent,
                                       FadePowerTable& table, bool on_alpha);

std::uint32_t PortableFade(std::uint32_t packed, double base, float exponent, FadePowerTable& table,
                           bool on_alpha) {
  table.Prepare(exponent);
  return fade_power_detail::FadeFromBounds(packed, base, exponent, table, on_alpha);
}

struct Implementation {
  const char* name;
  FadeFunction fade;
  std::size_t bases;  // random bases of each kind for one exponent; the portable path is the fallback
};
constexpr Implementation kImplementations[] = {{"FadeByPower", FadeByPower, 20000},
                                               {"FadeFromBounds", PortableFade, 5000}};

// Fades of bases by exponents against std::pow's; the number that differ, the first few reported.
std::size_t CountDifferences(FadeFunction fade, const std::vector<float>& exponents,
                             const std::vector<double>& bases, const std::vector<std::uint32_t>& colors) {
  FadePowerTable table;
  std::size_t differences = 0;
  for (float exponent : exponents) {
    for (double base : bases) {
      for (std::uint32_t packed : colors) {
        for (bool on_alpha : {false, true}) {
          const std::uint32_t expected = PowFade(packed, base, exponent, on_alpha);
          const std::uint32_t got = fade(packed, base, exponent, table, on_alpha);
          if (got != expected && differences++ < 5)
            ADD_FAILURE() << std::hexfloat << "exponent " << exponent << " base " << base << " color "
                          << std::hex << packed << " alpha " << on_alpha << ": " << got << " instead of "
                          << expected;
        }
      }
    }
  }
  return differences;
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
  const std::vector<std::uint32_t> colors = {0xFFFFFFFFu, 0x80FF4000u, 0x12345678u, 0xFF010203u, 0x00FFFFFFu};
  for (const Implementation& implementation : kImplementations) {
    SCOPED_TRACE(implementation.name);
    const std::vector<double> bases = Bases(implementation.bases);
    for (float exponent : exponents) {
      SCOPED_TRACE(exponent);
      EXPECT_EQ(CountDifferences(implementation.fade, {exponent}, bases, colors), 0u);
    }
  }
}

// Any float is a valid pow_beam or pow_dot: a sweep through the documented 0.1 to 4 and well
// beyond it, both signs, with the exponents on either side of the table's largest.
TEST(FadeByPower, GivesTheColorOfStdPowOverASweepOfExponents) {
  std::vector<float> exponents;
  for (int i = -512; i <= 1024; ++i) exponents.push_back(static_cast<float>(i) / 128.0f);  // -4 .. 8
  std::mt19937 random(99);
  std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
  for (int octave = -20; octave <= 7; ++octave) {
    for (int i = 0; i < 8; ++i) {
      const float e = std::ldexp(mantissa(random), octave);
      exponents.push_back(e);
      exponents.push_back(-e);
    }
  }
  for (float edge : {64.0f, -64.0f}) {
    exponents.push_back(std::nextafter(edge, 0.0f));
    exponents.push_back(std::nextafter(edge, 2.0f * edge));
  }
  const std::vector<double> bases = Bases(100);
  const std::vector<std::uint32_t> colors = {0xFFFFFFFFu, 0x80FF4000u, 0xFF0110F0u};
  for (const Implementation& implementation : kImplementations) {
    SCOPED_TRACE(implementation.name);
    EXPECT_EQ(CountDifferences(implementation.fade, exponents, bases, colors), 0u);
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

#if defined(__SSE2__)
// Powers on and about the edges between two bytes of every component value, with the largest
// spread a table has for the documented exponents: where FadeNear gives a color, every power
// within the spread of its own gives that color too.
TEST(FadeNear, GivesAColorOnlyWhereTheWholeSpreadGivesIt) {
  FadePowerTable table;
  table.Prepare(4.0f);
  const float spread = table.spread;
  const double steps[] = {0.0, 0.25, 0.5, 1.0, 1.5, 2.0, 4.0};
  std::size_t settled = 0;
  std::size_t tried = 0;
  for (std::uint32_t byte = 1; byte <= 255; ++byte) {
    for (bool on_alpha : {false, true}) {
      const std::uint32_t packed = on_alpha ? (byte << 24) | 0x123456u : 0xA5000000u | (byte << 16) | byte;
      const double unit = static_cast<float>(byte) * color_detail::kByteToUnit;
      for (std::uint32_t edge = 0; edge <= 257; ++edge) {
        const double on_edge = (edge - 0.5) / 255.0 / unit;  // where the faded byte turns to edge
        for (double step : steps) {
          for (double sign : {-1.0, 1.0}) {
            const double power = on_edge * (1.0 + sign * step * spread);
            std::uint32_t faded;
            ++tried;
            if (!fade_power_detail::FadeNear(packed, power, spread, on_alpha, &faded)) continue;
            ++settled;
            for (double end : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
              const auto t = static_cast<float>(power * (1.0 + end * spread));
              if (ColorFade(packed, t, on_alpha) != faded)
                FAIL() << std::hexfloat << "power " << power << " color " << std::hex << packed << " alpha "
                       << on_alpha << ": " << faded << " but " << ColorFade(packed, t, on_alpha) << " at "
                       << t;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(settled, tried / 4);  // the powers well off the edges settle
}

TEST(FadeNear, LeavesPowersThatCouldOverflowOrAreNotANumberToTheCaller) {
  std::uint32_t faded = 0;
  const double huge[] = {0x1p+65, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()};
  for (double power : huge)
    EXPECT_FALSE(fade_power_detail::FadeNear(0xFFFFFFFFu, power, 0x1p-19f, false, &faded));
  // Large powers saturate, tiny ones (a float below the normal range) and zero fade to nothing.
  struct Case {
    double power;
    bool on_alpha;
    std::uint32_t faded;
  };
  const Case cases[] = {{0x1p+63, false, 0x80FFFF00u},
                        {1.5, true, 0xC0FF4000u},
                        {0x1p-140, true, 0x00FF4000u},
                        {0x1p-140, false, 0x80000000u},
                        {0.0, false, 0x80000000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    ASSERT_TRUE(fade_power_detail::FadeNear(0x80FF4000u, c.power, 0x1p-19f, c.on_alpha, &faded));
    EXPECT_EQ(faded, c.faded);
    EXPECT_EQ(faded, ColorFade(0x80FF4000u, static_cast<float>(c.power), c.on_alpha));
  }
}

TEST(FadeNear, SettlesNearlyEveryFadeOfTheTable) {
  const std::vector<double> bases = Bases(20000);
  for (float exponent : {0.1f, 1.0f, 3.7f, 10.0f}) {
    SCOPED_TRACE(exponent);
    FadePowerTable table;
    table.Prepare(exponent);
    std::size_t in_range = 0;
    std::size_t settled = 0;
    for (double base : bases) {
      double power;
      if (!table.Power(base, &power)) continue;
      ++in_range;
      std::uint32_t faded;
      settled += fade_power_detail::FadeNear(0xFF40A0FFu, power, table.spread, false, &faded);
    }
    EXPECT_GT(settled, in_range * 995 / 1000);
  }
}
#endif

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
