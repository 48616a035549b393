#pragma once
// Color values: packed 32-bit ARGB (alpha in the top byte) and its four-float form. Inline: the
// beam's drawing fades two colors a beam.

#include <bit>
#include <cmath>
#include <cstdint>

struct ColorValue {
  float r;
  float g;
  float b;
  float a;
};

namespace color_detail {

// 1/255 as a float (0x3B808081), multiplied rather than divided.
inline constexpr float kByteToUnit = std::bit_cast<float>(0x3B808081u);

inline std::uint32_t UnitToByte(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  // Exact in double: the nearest byte, halves going up.
  return static_cast<std::uint32_t>(static_cast<double>(value) * 255.0 + 0.5);
}

// from + (to - from) * t carried in double and rounded to a float once.
inline float Blend(float from, float to, float t) {
  const double f = from;
  return static_cast<float>(f + (static_cast<double>(to) - f) * static_cast<double>(t));
}

}  // namespace color_detail

inline ColorValue* ColorFromPacked(std::uint32_t packed, ColorValue* out) {
  using color_detail::kByteToUnit;
  out->r = static_cast<float>((packed >> 16) & 0xFFu) * kByteToUnit;
  out->g = static_cast<float>((packed >> 8) & 0xFFu) * kByteToUnit;
  out->b = static_cast<float>(packed & 0xFFu) * kByteToUnit;
  out->a = static_cast<float>(packed >> 24) * kByteToUnit;
  return out;
}

// Clamps each component to a byte, rounding halves up; not-a-number packs to 0.
inline std::uint32_t ColorToPacked(const ColorValue& value) {
  using color_detail::UnitToByte;
  return (UnitToByte(value.a) << 24) | (UnitToByte(value.r) << 16) | (UnitToByte(value.g) << 8) |
         UnitToByte(value.b);
}

// from + (to - from) * t per component; t is not clamped.
inline ColorValue* ColorLerp(ColorValue* out, const ColorValue& from, const ColorValue& to, float t) {
  using color_detail::Blend;
  out->r = Blend(from.r, to.r, t);
  out->g = Blend(from.g, to.g, t);
  out->b = Blend(from.b, to.b, t);
  out->a = Blend(from.a, to.a, t);
  return out;
}

// Fades packed by t toward transparent (on_alpha) or toward black keeping its alpha: the packed
// ColorLerp from packed without the faded components to packed itself. For a finite t a kept
// component blends from itself to itself and keeps its byte, and a faded one is its value
// times t, so only those are computed; any other t takes the whole blend.
inline std::uint32_t ColorFade(std::uint32_t packed, float t, bool on_alpha) {
  constexpr std::uint32_t kAlpha = 0xFF000000u;
  constexpr std::uint32_t kRgb = 0x00FFFFFFu;
  if (!std::isfinite(t)) {
    ColorValue from;
    ColorValue to;
    ColorValue out;
    ColorFromPacked(packed & (on_alpha ? kRgb : kAlpha), &from);
    ColorFromPacked(packed, &to);
    return ColorToPacked(*ColorLerp(&out, from, to, t));
  }
  const auto faded = [t](std::uint32_t byte) {
    const float value = static_cast<float>(byte) * color_detail::kByteToUnit;
    return color_detail::UnitToByte(static_cast<float>(static_cast<double>(value) * static_cast<double>(t)));
  };
  if (on_alpha) return (packed & kRgb) | (faded(packed >> 24) << 24);
  return (packed & kAlpha) | (faded((packed >> 16) & 0xFFu) << 16) | (faded((packed >> 8) & 0xFFu) << 8) |
         faded(packed & 0xFFu);
}
