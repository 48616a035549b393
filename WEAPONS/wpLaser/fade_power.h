#pragma once
// pow(base, exponent) for the beam's fades without calling pow on every drawn beam: a table built
// once per exponent gives the power within a proven bound, and the fade is taken from it only when
// every value inside the bound fades the color to the same bytes. Otherwise the caller computes
// pow itself, so the color is always the one std::pow gives.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "color.h"

struct FadePowerTable {
  // Bases from 2^kLowestExponent up to 2 take the table; the others take pow.
  static constexpr int kLowestExponent = -64;
  // Exponents beyond this magnitude take pow.
  static constexpr double kLargestExponent = 64.0;

  std::uint32_t exponent_bits = 0;  // the float exponent the table holds
  std::uint32_t state = 0;          // kEmpty, kReady, or kUnused for an exponent the table cannot take
  double series[4];                 // binomial coefficients C(e, 1) .. C(e, 4)
  double margin;                    // relative bound on the table's power against std::pow's
  float spread;                     // margin with the float roundings of a fade added (FadeNear)
  double by_exponent[1 - kLowestExponent];  // 2^(k e) for k = 0, -1, .. kLowestExponent
  double by_mantissa[256];                  // (1 + i / 256)^e

  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::uint32_t kReady = 1;
  static constexpr std::uint32_t kUnused = 2;

  // Builds the table for exponent unless it holds it already.
  void Prepare(float exponent) {
    if (state == kEmpty || exponent_bits != std::bit_cast<std::uint32_t>(exponent)) Build(exponent);
  }

  // With the table prepared: *power within margin of std::pow(base, exponent), relative, and
  // finite. False where the table cannot say (the caller takes pow).
  bool Power(double base, double* power) const;
  // The floats *lo and *hi between which std::pow(base, exponent), rounded to a float, must lie.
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

inline bool FadePowerTable::Power(double base, double* power) const {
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
  *power = by_exponent[-kLowestExponent - k] * by_mantissa[(bits >> 44) & 0xFFu] * (1.0 + series_sum);
  // Not-a-number (a power out of range in by_exponent) fails the test.
  return *power <= 0x1p+900;
}

inline bool FadePowerTable::Bounds(double base, float* lo, float* hi) const {
  double power;
  if (!Power(base, &power)) return false;
  *lo = static_cast<float>(power * (1.0 - margin));
  *hi = static_cast<float>(power * (1.0 + margin));
  return std::isfinite(*lo) && std::isfinite(*hi);  // an infinite fade is pow's to decide
}

namespace fade_power_detail {

// ColorFade(packed, float(std::pow(base, exponent)), on_alpha) from the table's bounds where
// they settle the color, else from pow; any processor. The fade is monotonic in t, so equal
// colors at both bounds hold for all between.
inline std::uint32_t FadeFromBounds(std::uint32_t packed, double base, float exponent,
                                    const FadePowerTable& table, bool on_alpha) {
  float lo;
  float hi;
  if (table.Bounds(base, &lo, &hi)) {
    const std::uint32_t faded = ColorFade(packed, lo, on_alpha);
    if (lo == hi || faded == ColorFade(packed, hi, on_alpha)) return faded;
  }
  return ColorFade(packed, static_cast<float>(std::pow(base, static_cast<double>(exponent))), on_alpha);
}

#if defined(__SSE2__)
// *out = ColorFade(packed, float(p), on_alpha) for every p within spread of power, relative;
// false where those do not all give one color. The faded bytes of all four components at once,
// in float: for each, 255 * byte / 255 * power at both ends of the spread, which holds the
// roundings of p, of ColorFade's product and of these floats, each end moved a further kSlack
// for the rounding of its sum with 0.5; its byte is the sum's integer part, saturated to 255 by
// the packing. Powers above 2^64, where a float could overflow, are left to the caller.
inline bool FadeNear(std::uint32_t packed, double power, float spread, bool on_alpha, std::uint32_t* out) {
  constexpr float kSlack = 0x1p-13f;
  constexpr float kClamp = 300.0f;  // above 255.5 with room: the byte is 255 either way
  if (!(power <= 0x1p+64)) return false;
  const std::uint32_t faded_bits = on_alpha ? 0xFF000000u : 0x00FFFFFFu;
  const __m128i zero = _mm_setzero_si128();
  const auto lanes = [zero](std::uint32_t word) {  // a word's bytes b, g, r, a in four lanes
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), zero), zero);
  };
  const __m128 faded = _mm_castsi128_ps(_mm_cmpgt_epi32(lanes(faded_bits), zero));
  // ColorFade's float(byte) * kByteToUnit, zero for the components kept.
  const __m128 unit =
      _mm_and_ps(_mm_mul_ps(_mm_cvtepi32_ps(lanes(packed)), _mm_set1_ps(color_detail::kByteToUnit)), faded);
  const __m128 low = _mm_mul_ps(unit, _mm_set1_ps(255.0f * (1.0f - spread)));
  const __m128 high = _mm_mul_ps(unit, _mm_set1_ps(255.0f * (1.0f + spread)));
  const __m128 p = _mm_set1_ps(static_cast<float>(power));
  const __m128 clamp = _mm_set1_ps(kClamp);
  const __m128i lo =
      _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_mul_ps(p, low), clamp), _mm_set1_ps(0.5f - kSlack)));
  const __m128i hi =
      _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_mul_ps(p, high), clamp), _mm_set1_ps(0.5f + kSlack)));
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero);  // lo's four, then hi's
  const auto lo_bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
  const auto hi_bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
  *out = (packed & ~faded_bits) | lo_bytes;
  return lo_bytes == hi_bytes;
}
#endif

}  // namespace fade_power_detail

// ColorFade(packed, float(std::pow(base, exponent)), on_alpha): from the table's power where it
// settles the color, else as FadeFromBounds.
inline std::uint32_t FadeByPower(std::uint32_t packed, double base, float exponent, FadePowerTable& table,
                                 bool on_alpha) {
  table.Prepare(exponent);
#if defined(__SSE2__)
  double power;
  std::uint32_t faded;
  if (table.Power(base, &power) && fade_power_detail::FadeNear(packed, power, table.spread, on_alpha, &faded))
      [[likely]]
    return faded;
#endif
  return fade_power_detail::FadeFromBounds(packed, base, exponent, table, on_alpha);
}
