#include "color.h"

#include <bit>
#include <cmath>

namespace {

// 1/255 as a float (0x3B808081), multiplied rather than divided.
constexpr float kByteToUnit = std::bit_cast<float>(0x3B808081u);

std::uint32_t UnitToByte(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  // Exact in double: the nearest byte, halves going up.
  return static_cast<std::uint32_t>(static_cast<double>(value) * 255.0 + 0.5);
}

// from + (to - from) * t carried in double and rounded to a float once.
float Blend(float from, float to, float t) {
  const double f = from;
  return static_cast<float>(f + (static_cast<double>(to) - f) * static_cast<double>(t));
}

}  // namespace

ColorValue* ColorFromPacked(std::uint32_t packed, ColorValue* out) {
  out->r = static_cast<float>((packed >> 16) & 0xFFu) * kByteToUnit;
  out->g = static_cast<float>((packed >> 8) & 0xFFu) * kByteToUnit;
  out->b = static_cast<float>(packed & 0xFFu) * kByteToUnit;
  out->a = static_cast<float>(packed >> 24) * kByteToUnit;
  return out;
}

std::uint32_t ColorToPacked(const ColorValue& value) {
  return (UnitToByte(value.a) << 24) | (UnitToByte(value.r) << 16) | (UnitToByte(value.g) << 8) |
         UnitToByte(value.b);
}

ColorValue* ColorLerp(ColorValue* out, const ColorValue& from, const ColorValue& to, float t) {
  out->r = Blend(from.r, to.r, t);
  out->g = Blend(from.g, to.g, t);
  out->b = Blend(from.b, to.b, t);
  out->a = Blend(from.a, to.a, t);
  return out;
}
