#include "../../WEAPONS/wpLaser/color.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct PackCase {
  float value;
  std::uint32_t byte;
};

// Each value is packed in every channel, so a wrong shift or channel shows too.
TEST(ColorToPacked, ClampsRoundsHalvesUpAndPacksNanAsZero) {
  const PackCase cases[] = {
      {1.0f, 255},
      {2.0f, 255},
      {0.0f, 0},
      {-0.3f, 0},
      {0.5f, 128},
      {0.25f, 64},
      {0.75f, 191},
      {0.998f, 254},
      {0.999f, 255},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {-0.0f, 0},
      {std::numeric_limits<float>::infinity(), 255},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ColorToPacked({c.value, 0, 0, 0}), c.byte << 16);
    EXPECT_EQ(ColorToPacked({0, c.value, 0, 0}), c.byte << 8);
    EXPECT_EQ(ColorToPacked({0, 0, c.value, 0}), c.byte);
    EXPECT_EQ(ColorToPacked({0, 0, 0, c.value}), c.byte << 24);
  }
}

TEST(ColorFromPacked, MultipliesEachByteByTheFloatOf1Over255) {
  ColorValue c{};
  EXPECT_EQ(ColorFromPacked(0x80FF4000u, &c), &c);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 64.0f * std::bit_cast<float>(0x3B808081u));
  EXPECT_NEAR(c.g, 0.25098f, 1e-5f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.a, 128.0f * std::bit_cast<float>(0x3B808081u));
  EXPECT_NEAR(c.a, 0.50196f, 1e-5f);

  ColorFromPacked(0x00000001u, &c);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(c.b), 0x3B808081u);
}

// ColorFromPacked reads each component from its own byte and ColorToPacked writes each byte
// from its own component, so the round trip over all 2^32 colors is the product of four
// per-channel round trips. Every byte is tried in every channel, against every value of a
// neighbouring channel to show the channels do not disturb each other.
TEST(ColorRoundTrip, GivesBackEveryPackedColor) {
  const int shifts[] = {0, 8, 16, 24};
  for (int channel = 0; channel < 4; ++channel) {
    const int other = shifts[(channel + 1) % 4];
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      for (std::uint32_t neighbour = 0; neighbour < 256; ++neighbour) {
        const std::uint32_t packed = (byte << shifts[channel]) | (neighbour << other);
        ColorValue c{};
        const std::uint32_t back = ColorToPacked(*ColorFromPacked(packed, &c));
        if (back != packed) FAIL() << std::hex << packed << " came back as " << back;
      }
    }
  }
}

TEST(ColorLerp, BlendsEachComponentAndExtrapolatesOutsideZeroToOne) {
  const ColorValue from{0.0f, 1.0f, 0.25f, 0.5f};
  const ColorValue to{1.0f, 0.0f, 0.75f, 1.0f};
  struct Case {
    float t;
    ColorValue expected;
  };
  const Case cases[] = {
      {0.0f, from},
      {1.0f, to},
      {0.5f, {0.5f, 0.5f, 0.5f, 0.75f}},
      {2.0f, {2.0f, -1.0f, 1.25f, 1.5f}},
      {-1.0f, {-1.0f, 2.0f, -0.25f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ColorValue out{};
    EXPECT_EQ(ColorLerp(&out, from, to, c.t), &out);
    EXPECT_EQ(out.r, c.expected.r);
    EXPECT_EQ(out.g, c.expected.g);
    EXPECT_EQ(out.b, c.expected.b);
    EXPECT_EQ(out.a, c.expected.a);
  }
}

// The blend is carried in double and rounded once; rounding after each step comes out one
// float lower or higher in these cases.
TEST(ColorLerp, RoundsTheBlendToAFloatOnlyOnce) {
  struct Case {
    float from;
    float to;
    float t;
    float expected;
  };
  const Case cases[] = {
      {0.1f, 0.7f, 1.0f / 3.0f, 0.3f},
      {0.1f, 0.2f, 0.3f, 0x1.0a3d72p-3f},
      {0.1f, 0.25f, 0.7f, 0x1.a3d70ap-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " by " << c.t);
    ColorValue out{};
    ColorLerp(&out, {c.from, c.from, c.from, c.from}, {c.to, c.to, c.to, c.to}, c.t);
    EXPECT_EQ(out.r, c.expected);
    EXPECT_EQ(out.g, c.expected);
    EXPECT_EQ(out.b, c.expected);
    EXPECT_EQ(out.a, c.expected);
  }
}

// The fade is the packed blend from the color without its faded components to the color.
std::uint32_t FadeByBlend(std::uint32_t packed, float t, bool on_alpha) {
  ColorValue from;
  ColorValue to;
  ColorValue out;
  ColorFromPacked(packed & (on_alpha ? 0x00FFFFFFu : 0xFF000000u), &from);
  ColorFromPacked(packed, &to);
  return ColorToPacked(*ColorLerp(&out, from, to, t));
}

TEST(ColorFade, PacksAsTheBlendForEveryByteAndFade) {
  std::vector<float> fades = {0.0f,
                              -0.0f,
                              1.0f,
                              0.5f,
                              -0.25f,
                              1.0002f,
                              2.0f,
                              1e-30f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
  // A fine sweep over 0..1.01 and every float just below and above each byte's boundary.
  for (int i = 0; i <= 2020; ++i) fades.push_back(static_cast<float>(i) / 2000.0f);
  for (int byte = 0; byte < 256; ++byte) {
    const float edge = (static_cast<float>(byte) + 0.5f) / 255.0f;
    fades.push_back(std::nextafter(edge, 0.0f));
    fades.push_back(edge);
    fades.push_back(std::nextafter(edge, 1.0f));
  }
  std::uint64_t differences = 0;
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    // Each channel takes every byte, beside others that stay.
    const std::uint32_t colors[] = {byte * 0x01010101u, (byte << 24) | 0x00FF8040u,
                                     0xC0000000u | (byte << 8)};
    for (const std::uint32_t packed : colors) {
      for (const float t : fades) {
        for (const bool on_alpha : {false, true}) {
          differences += ColorFade(packed, t, on_alpha) != FadeByBlend(packed, t, on_alpha);
        }
      }
    }
  }
  EXPECT_EQ(differences, 0u);
  EXPECT_EQ(ColorFade(0xFFFF0000u, 0.5f, true), 0x80FF0000u);
  EXPECT_EQ(ColorFade(0xFFFF0000u, 0.5f, false), 0xFF800000u);
  EXPECT_EQ(ColorFade(0xC0FF8040u, std::numeric_limits<float>::quiet_NaN(), false), 0u);
}

}  // namespace
