// Rotation about an axis and point transforms, row-vector convention.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../../engine/vec3.h"
#include "../../engine/vecmath.h"

namespace {

constexpr float kTolerance = 1e-5f;

// Builds the matrix and sends the point through it, so a wrong sign in either function shows in
// the result.
D3DXVECTOR3 Rotated(const D3DXVECTOR3& v, const D3DXVECTOR3& axis, float angle) {
  D3DXMATRIX m;
  D3DXMatrixRotationAxis(&m, &axis, angle);
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  return out;
}

// A positive quarter turn takes z to x about y, x to y about z, and y to z about x. A turn the
// other way would give the negative axis.
TEST(VecMath, RotationTurnsTheRightWay) {
  const float quarter = std::numbers::pi_v<float> / 2;
  struct Case {
    D3DXVECTOR3 v, axis;
    D3DXVECTOR3 expected;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 5, 0}, {1, 0, 0}},  // the axis is normalised
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{2, 3, 4}, {0, 0, 0}, {2, 3, 4}},  // no axis: identity
  };
  for (const Case& c : cases) {
    const D3DXVECTOR3 out = Rotated(c.v, c.axis, quarter);
    EXPECT_NEAR(out.x, c.expected.x, kTolerance);
    EXPECT_NEAR(out.y, c.expected.y, kTolerance);
    EXPECT_NEAR(out.z, c.expected.z, kTolerance);
  }
}

// The vector's length is sqrt(9 + 16 + 144) = 13, and every turn has to keep it.
TEST(VecMath, RotationKeepsLength) {
  const D3DXVECTOR3 v{3, -4, 12};
  for (int step = 0; step < 64; ++step) {
    const float angle = static_cast<float>(step) * 0.37f - 10.0f;
    // The fixed 0.3 keeps the axis from being zero, which would give the identity and test
    // nothing; the axis is not of unit length.
    const D3DXVECTOR3 axis{std::sin(angle), 0.3f, std::cos(angle * 1.7f)};
    EXPECT_NEAR(vec3::Length(Rotated(v, axis, angle)), 13.0f, 1e-4f);
  }
}

// With w = 2 from the last element, x becomes (2 + 10) / 2 = 6, while y and z are simply halved to
// 2 and 3.
TEST(VecMath, TransformAddsTheTranslationRowAndDividesByW) {
  D3DXMATRIX m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  m.m[3][0] = 10;
  m.m[3][3] = 2;
  const D3DXVECTOR3 v{2, 4, 6};
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  EXPECT_FLOAT_EQ(out.x, 6);
  EXPECT_FLOAT_EQ(out.y, 2);
  EXPECT_FLOAT_EQ(out.z, 3);
}

}  // namespace
