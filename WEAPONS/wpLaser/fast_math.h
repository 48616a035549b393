#pragma once
// Reciprocal square root from a 1024-entry mantissa table (ten mantissa bits, about 0.1 %),
// built once while the library loads; no square root, division or branch per call. The calls
// are inline: the beam's drawing makes two normalisations a beam, and a call costs as much.

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../../engine/vecmath.h"

extern std::uint32_t RSqrtTable[1024];
// RSqrtTable with the result's exponent for an input exponent of 0 or 1 folded into each entry
// (190 less the index's exponent bit); the rest of the input's exponent, halved, is subtracted.
extern std::uint32_t RSqrtFoldedTable[1024];

// Builds both tables unless they are built already.
void BuildRSqrtTable();

// Bit for bit the result of the mantissa table with the exponent ((0xBE000000 - e) >> 1), in six
// operations instead of eight. With SSE2 the exponent is taken in the vector register that holds
// x and the entry is loaded into one, so only the index passes through an integer register.
inline float FastRSqrt(float x) {
  const std::uint32_t a = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t entry = RSqrtFoldedTable[(a >> 14) & 0x3FFu];
#if defined(__SSE2__)
  const __m128i halved =
      _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(_mm_set1_ps(x)), 1), _mm_set1_epi32(0x3F800000));
  return _mm_cvtss_f32(_mm_castsi128_ps(_mm_sub_epi32(_mm_cvtsi32_si128(static_cast<int>(entry)), halved)));
#else
  return std::bit_cast<float>(entry - ((a >> 1) & 0x3F800000u));
#endif
}

namespace fast_math_detail {

// z*z + y*y + x*x with exact products and one rounding of the whole sum, as the engine computes it.
inline float ExactSquaredLength(float x, float y, float z) {
  const double zz = static_cast<double>(z) * z;
  const double yy = static_cast<double>(y) * y;
  const double xx = static_cast<double>(x) * x;
  return static_cast<float>(zz + yy + xx);
}

// Whether a float sum of squares s, with bit pattern bits, reads the same table entry and
// exponent as the once-rounded sum. Each of the three products and two sums rounds once, by at
// most half a unit in the last place of s, so the two sums lie less than four units apart; and
// FastRSqrt reads only bits 14 and up. The float sum serves unless its low 14 bits lie within 8
// of a multiple of 2^14, which also catches a pair on either side of a power of two. Sums below
// 2^-100 (where a processor set to flush denormals to zero could drop a product) and non-finite
// ones take the exact path.
inline bool FloatSumReadsTheSameEntry(std::uint32_t bits) {
  constexpr std::uint32_t kLowest = 27u << 23;    // 2^-100
  constexpr std::uint32_t kHighest = 254u << 23;  // 2^127
  const bool in_range = bits - kLowest < kHighest - kLowest;
  const bool off_edge = ((bits + 8u) & 0x3FFFu) >= 16u;
  return in_range & off_edge;
}

}  // namespace fast_math_detail

inline float FastInvLength(const D3DXVECTOR3& v) {
  const float s = v.z * v.z + v.y * v.y + v.x * v.x;
  if (fast_math_detail::FloatSumReadsTheSameEntry(std::bit_cast<std::uint32_t>(s))) [[likely]]
    return FastRSqrt(s);
  return FastRSqrt(fast_math_detail::ExactSquaredLength(v.x, v.y, v.z));
}

inline void FastNormalize(D3DXVECTOR3& v) {
  const float f = FastInvLength(v);
  v.x *= f;
  v.y *= f;
  v.z *= f;
}
