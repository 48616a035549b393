#pragma once
// pow(base, exponent) for the beam's fades without calling pow on every drawn beam: a table built
// once per exponent gives the power within a proven bound, and the fade is taken from it only when
// every value inside the bound rounds to the same float, or fades the color to the same bytes.
// Otherwise the caller computes pow itself, so the color is always the one std::pow gives.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "color.h"

// The tables for one exponent: b^e = 2^(k e) * M^e * (1 + r)^e for b = 2^k * m, M the mantissa m
// cut to 8 bits and r = (m - M) / M < 2^-8, the last factor from its binomial series to r^4.
struct FadePowerTable {
  // Bases from 2^kLowestExponent up to 2 take the table; the others take pow.
  static constexpr int kLowestExponent = -64;
  // Exponents beyond this magnitude take pow.
  static constexpr double kLargestExponent = 64.0;

  std::uint32_t exponent_bits = 0;  // the float exponent the table holds
  std::uint32_t state = 0;          // kEmpty, kReady, or kUnused for an exponent the table cannot take
  double series[4];                 // binomial coefficients C(e, 1) .. C(e, 4)
  double margin;                    // relative bound on the table's power against std::pow's
  double by_exponent[1 - kLowestExponent];  // 2^(k e) for k = 0, -1, .. kLowestExponent
  double by_mantissa[256];                  // (1 + i / 256)^e

  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::uint32_t kReady = 1;
  static constexpr std::uint32_t kUnused = 2;

  // Builds the table for exponent unless it holds it already.
  void Prepare(float exponent) {
    if (state == kEmpty || exponent_bits != std::bit_cast<std::uint32_t>(exponent)) Build(exponent);
  }

  // With the table prepared: the floats *lo and *hi between which std::pow(base, exponent),
  // rounded to a float, must lie. False where the table cannot say (the caller takes pow).
  bool Bounds(double base, float* lo, float* hi) const;

 private:
  void Build(float exponent);
};

namespace fade_power_detail {

// 2^-52 / (1 + i / 256), each rounded once: times the mantissa bits below the top 8 it gives r.
inline constexpr std::array<double, 256> kInverseMantissa = [] {
  std::array<double, 256> inverse{};
  for (int i = 0; i < 256; ++i) inverse[i] = 0x1p-44 / (256 + i);
  return inverse;
}();

}  // namespace fade_power_detail

inline bool FadePowerTable::Bounds(double base, float* lo, float* hi) const {
  constexpr std::uint64_t kLowBits = (std::uint64_t{1} << 44) - 1;  // the mantissa below its top 8 bits
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(base);
  // The biased exponent of base less that of 2^kLowestExponent: 0 .. 64 for [2^-64, 2); negative
  // bases, zero, subnormals, large bases and not-a-number fall outside.
  const std::uint64_t k = (bits >> 52) - static_cast<std::uint64_t>(1023 + kLowestExponent);
  if (state != kReady || k > static_cast<std::uint64_t>(-kLowestExponent)) return false;
  const double r =
      static_cast<double>(bits & kLowBits) * fade_power_detail::kInverseMantissa[(bits >> 44) & 0xFFu];
  const double r2 = r * r;
  const double series_sum = r * ((series[0] + series[1] * r) + r2 * (series[2] + series[3] * r));
  const double power =
      by_exponent[-kLowestExponent - k] * by_mantissa[(bits >> 44) & 0xFFu] * (1.0 + series_sum);
  *lo = static_cast<float>(power * (1.0 - margin));
  *hi = static_cast<float>(power * (1.0 + margin));
  // Not-a-number (a power out of range in by_exponent) or infinite: pow decides.
  return std::isfinite(*lo) && std::isfinite(*hi);
}

// ColorFade(packed, float(std::pow(base, exponent)), on_alpha), from the table where it settles
// the color: the fade is monotonic in t, so equal colors at both bounds hold for all between.
inline std::uint32_t FadeByPower(std::uint32_t packed, double base, float exponent, FadePowerTable& table,
                                 bool on_alpha) {
  table.Prepare(exponent);
  float lo;
  float hi;
  if (table.Bounds(base, &lo, &hi)) [[likely]] {
    const std::uint32_t faded = ColorFade(packed, lo, on_alpha);
    if (lo == hi || faded == ColorFade(packed, hi, on_alpha)) return faded;
  }
  return ColorFade(packed, static_cast<float>(std::pow(base, static_cast<double>(exponent))), on_alpha);
}
