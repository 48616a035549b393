#pragma once
// Reciprocal square root from a 1024-entry mantissa table (ten mantissa bits, about 0.1 %),
// built once while the library loads; no square root, division or branch per call.

#include <cstdint>

#include "../../engine/vecmath.h"

extern std::uint32_t RSqrtTable[1024];

void BuildRSqrtTable();
float FastRSqrt(float x);
float FastInvLength(const D3DXVECTOR3& v);
void FastNormalize(D3DXVECTOR3& v);
