#include "fade_power.h"

#include <cmath>

namespace {

// How far std::pow may be from the true power, relative, for this table to be sound: far looser
// than any maintained libm (within an ulp or two, 2^-52).
constexpr double kPowError = 0x1p-40;
constexpr double kFadeRoundings = 0x1p-19;

}  // namespace

void FadePowerTable::Build(float exponent) {
  exponent_bits = std::bit_cast<std::uint32_t>(exponent);
  const double e = exponent;
  if (!(std::fabs(e) <= kLargestExponent)) {
    state = kUnused;
    return;
  }
  // 2^(k e): k e is exact in double. Powers that leave the normal range are not-a-number, so a
  // base that needs one falls back to pow.
  for (int j = 0; j <= -kLowestExponent; ++j) {
    const double power = std::pow(2.0, -j * e);
    by_exponent[j] = (power >= 0x1p-900 && power <= 0x1p+900) ? power : std::nan("");
  }
  for (int i = 0; i < 256; ++i) by_mantissa[i] = std::pow(1.0 + i / 256.0, e);

  double coefficient = 1.0;
  double term_sum = 0.0;  // sum of |C(e, n)| 2^(-8 n), the size of the series
  for (int n = 1; n <= 4; ++n) {
    coefficient *= (e - (n - 1)) / n;
    series[n - 1] = coefficient;
    term_sum += std::fabs(coefficient) * std::ldexp(1.0, -8 * n);
  }
  const double fifth = std::fabs(coefficient * (e - 4) / 5);
  // The error of the table against the true power: its two entries and the reference pow
  // (kPowError each); the series cut after r^4, whose remainder is at most
  // |C(e, 5)| (1 + 2^-8)^max(0, e - 5) r^5 with r < 2^-8, below 1.3 |C(e, 5)| 2^-40 for |e| <= 64;
  // the rounding of r, the coefficients, the series and the products, below 2^-48 (1 + term_sum);
  // and 2^-50 for the products with 1 -/+ margin themselves.
  margin = 1.01 * (3.0 * kPowError + 1.3 * fifth * 0x1p-40 + 0x1p-48 * (1.0 + term_sum) + 0x1p-50);
  // FadeNear's seven float roundings (of p, ColorFade's product, the component's unit value and
  // its own scales and products) are below 7 * 2^-23 even rounding away from the nearest.
  spread = static_cast<float>(1.01 * margin + kFadeRoundings);
  state = kReady;
}
