// The fades' colors by cell against std::pow: every cell, through its first fade and the ones
// looked up after it, over the exponents a module file may give, and bases outside the cells.

#include "../../WEAPONS/wpLaser/fade_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

std::uint32_t PowFade(std::uint32_t packed, double base, float exponent, bool on_alpha) {
  return ColorFade(packed, static_cast<float>(std::pow(base, static_cast<double>(exponent))), on_alpha);
}

// Each cell's two ends, the last base below its end and one inside at random.
std::vector<double> CellBases() {
  std::mt19937_64 random(77);
  std::uniform_real_distribution<double> inside(0.0, 1.0);
  std::vector<double> bases;
  constexpr auto kCells = static_cast<double>(FadeCells::kCells);
  for (std::size_t i = 0; i <= FadeCells::kCells; ++i) {
    const double low = static_cast<double>(i) / kCells;
    const double high = static_cast<double>(i + 1) / kCells;
    bases.insert(bases.end(), {low, std::nextafter(high, 0.0), low + inside(random) / kCells});
  }
  return bases;
}

// Fades of bases by exponent through one object of cells per color and alpha flag, twice: the
// first fade of a cell settles it, the second pass reads it. The number that differ from pow's,
// the first few reported.
std::size_t CountDifferences(const std::vector<float>& exponents, const std::vector<double>& bases,
                             const std::vector<std::uint32_t>& colors) {
  std::size_t differences = 0;
  for (float exponent : exponents) {
    for (std::uint32_t packed : colors) {
      for (bool on_alpha : {false, true}) {
        FadePowerTable table;
        const auto cells = std::make_unique<FadeCells>();
        for (int pass = 0; pass < 2; ++pass) {
          for (double base : bases) {
            const std::uint32_t expected = PowFade(packed, base, exponent, on_alpha);
            const std::uint32_t got = cells->Fade(packed, base, exponent, table, on_alpha);
            if (got != expected && differences++ < 5)
              ADD_FAILURE() << std::hexfloat << "exponent " << exponent << " base " << base << " color "
                            << std::hex << packed << " alpha " << on_alpha << " pass " << pass << ": " << got
                            << " instead of " << expected;
          }
        }
      }
    }
  }
  return differences;
}

// pow_beam and pow_dot are any float: the documented 0.1 to 4 in steps, both signs, zero, the
// table's largest exponents and those beyond, which pow answers alone.
TEST(FadeCells, GiveTheColorOfStdPowInEveryCellOverASweepOfExponents) {
  std::vector<float> exponents = {0.0f,
                                  -0.0f,
                                  1e-8f,
                                  64.0f,
                                  -64.0f,
                                  64.5f,
                                  30.25f,
                                  std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
  for (int i = 1; i <= 40; i += 3) {
    exponents.push_back(static_cast<float>(i) * 0.1f);
    exponents.push_back(static_cast<float>(-i) * 0.1f);
  }
  const std::vector<std::uint32_t> colors = {0xFFFF4020u, 0x80FFFFFFu};
  EXPECT_EQ(CountDifferences(exponents, CellBases(), colors), 0u);
}

// Bases no cell holds: negative, zero, one cell past 1 and beyond, tiny, huge and not a number.
TEST(FadeCells, LeaveBasesOutsideTheCellsToPow) {
  const double past = 1.0 + 1.0 / static_cast<double>(FadeCells::kCells);
  const std::vector<double> bases = {-0.0015,
                                     -0.0,
                                     0.0,
                                     0x1p-1074,
                                     std::nextafter(past, 0.0),
                                     past,
                                     1.5,
                                     2.0,
                                     1e300,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
  EXPECT_EQ(CountDifferences({0.1f, 2.0f, -0.5f, 0.0f}, bases, {0xFFFF4020u, 0x00FFFFFFu}), 0u);
}

// One object of cells whose color, exponent or alpha flag changes between fades, as a module
// file's parameters do: each fade is that of its own color, never a cell of the one before.
TEST(FadeCells, FollowEveryChangeOfColorExponentOrAlphaFlag) {
  struct Fade {
    std::uint32_t packed;
    float exponent;
    bool on_alpha;
  };
  const Fade fades[] = {{0xFFFF4020u, 0.1f, false}, {0xFFFF4020u, 0.1f, true},  {0xFFFF4021u, 0.1f, true},
                        {0xFFFF4021u, 2.0f, true},  {0x01FF4021u, 2.0f, false}, {0xFFFF4020u, 0.1f, false}};
  FadePowerTable table;
  const auto cells = std::make_unique<FadeCells>();
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> bases(2000);
  for (double& base : bases) base = unit(random);
  for (int round = 0; round < 2; ++round) {
    for (const Fade& fade : fades) {
      SCOPED_TRACE(fade.packed);
      SCOPED_TRACE(fade.exponent);
      std::size_t differences = 0;
      for (double base : bases) {
        differences += cells->Fade(fade.packed, base, fade.exponent, table, fade.on_alpha) !=
                       PowFade(fade.packed, base, fade.exponent, fade.on_alpha);
      }
      EXPECT_EQ(differences, 0u);
    }
  }
}

}  // namespace
