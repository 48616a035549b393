#pragma once
// Two draw calls alike field by field, bit for bit: NaNs of the same bits match, and -0.0 does
// not match 0.0. Padding is not compared.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "../../host/host_api.h"

namespace wpl::testing {

inline ::testing::AssertionResult SameDrawCall(const host::DrawCall& a, const host::DrawCall& b) {
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const struct {
    const char* name;
    bool same;
  } fields[] = {
      {"shader", a.shader == b.shader},
      {"start.x", bits(a.start.x) == bits(b.start.x)},
      {"start.y", bits(a.start.y) == bits(b.start.y)},
      {"start.z", bits(a.start.z) == bits(b.start.z)},
      {"end.x", bits(a.end.x) == bits(b.end.x)},
      {"end.y", bits(a.end.y) == bits(b.end.y)},
      {"end.z", bits(a.end.z) == bits(b.end.z)},
      {"width", bits(a.width) == bits(b.width)},
      {"length", bits(a.length) == bits(b.length)},
      {"color", a.color == b.color},
      {"sprite_scale", bits(a.sprite_scale) == bits(b.sprite_scale)},
      {"entity_id", a.entity_id == b.entity_id},
      {"kind", a.kind == b.kind},
      {"sprite_flags", a.sprite_flags == b.sprite_flags},
  };
  for (const auto& field : fields) {
    if (!field.same) return ::testing::AssertionFailure() << "they differ in " << field.name;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace wpl::testing
