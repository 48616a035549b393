#pragma once
// Reciprocal square root from a 1024-entry mantissa table (ten mantissa bits, about 0.1 %),
// built once while the library loads; no square root, division or branch per call. The calls
// are inline: the beam's drawing makes two normalisations a beam, and a call costs as much.

#include <bit>
#include <cstdint>

#include "../../engine/vecmath.h"

extern std::uint32_t RSqrtTable[1024];
// RSqrtTable with the result's exponent for an input exponent of 0 or 1 folded into each entry
// (190 less the index's exponent bit); the rest of the input's exponent, halved, is subtracted.
extern std::uint32_t RSqrtFoldedTable[1024];

// Builds both tables unless they are built already.
void BuildRSqrtTable();

// Bit for bit the result of the mantissa table with the exponent ((0xBE000000 - e) >> 1), in six
// operations instead of eight.
inline float FastRSqrt(float x) {
  const std::uint32_t a = std::bit_cast<std::uint32_t>(x);
  return std::bit_cast<float>(RSqrtFoldedTable[(a >> 14) & 0x3FFu] - ((a >> 1) & 0x3F800000u));
}

inline float FastInvLength(const D3DXVECTOR3& v) {
  // One rounding of the whole sum, as the engine computes it.
  const double zz = static_cast<double>(v.z) * v.z;
  const double yy = static_cast<double>(v.y) * v.y;
  const double xx = static_cast<double>(v.x) * v.x;
  return FastRSqrt(static_cast<float>(zz + yy + xx));
}

inline void FastNormalize(D3DXVECTOR3& v) {
  const float f = FastInvLength(v);
  v.x *= f;
  v.y *= f;
  v.z *= f;
}
