#pragma once
// Color values: packed 32-bit ARGB (alpha in the top byte) and its four-float form.

#include <cstdint>

struct ColorValue {
  float r;
  float g;
  float b;
  float a;
};

ColorValue* ColorFromPacked(std::uint32_t packed, ColorValue* out);
// Clamps each component to a byte, rounding halves up; not-a-number packs to 0.
std::uint32_t ColorToPacked(const ColorValue& value);
// from + (to - from) * t per component; t is not clamped.
ColorValue* ColorLerp(ColorValue* out, const ColorValue& from, const ColorValue& to, float t);
