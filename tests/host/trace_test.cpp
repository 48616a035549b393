// Traces against boxes, planes, quads and entity boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../../engine/world.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using TraceTest = wpl::testing::HostTest;

constexpr float kTolerance = 1e-5f;
// The size of each nonzero part of (1, 0, -1) once normalised: 1 / sqrt 2, about 0.7071.
const float kHalfRoot2 = std::sqrt(0.5f);

// One trace: build fills an empty world, then the segment from start to end is traced. The fields
// after hit are compared for a hit only, so the cases that miss leave them blank.
struct TraceCase {
  const char* name;
  std::function<void()> build;
  D3DXVECTOR3 start;
  D3DXVECTOR3 end;
  bool hit;
  D3DXVECTOR3 point;
  D3DXVECTOR3 normal;
  std::int32_t kind;
  std::uint8_t surface_flags;
  std::uint32_t material;
};

// The flag and material 5 are unlike those of the other shapes, so a hit also shows which shape it
// came from.
void UnitBox() {
  host::AddBox({-1, -1, -1}, {1, 1, 1}, SURFACE_NO_REFLECT, 5);
}
void Floor() {
  host::AddPlane({0, 2, 0}, 0, 0, 8);
}  // y = 0, normal scaled on purpose
// A quad in the plane x = z, wound so its own normal is (1, 0, -1) / sqrt 2.
void TiltedQuad() {
  // The first two edges are (0, 2, 0) and (2, 0, 2); their cross product (4, 0, -4) points along
  // the quad's own normal. Changing the corner order would flip the normal the front and back
  // cases expect.
  host::AddQuad({-1, -1, -1}, {-1, 1, -1}, {1, 1, 1}, {1, -1, 1}, 0, 2);
}

// The hit must be the nearest one along the segment and report its point, normal and surface.
// Boxes and planes answer from their outer side, while a quad answers from both sides with its
// normal turned towards the start.
TEST_F(TraceTest, NearestHitOnTheSegment) {
  // In the slanted case z runs from 3 to -1 and meets the face z = 1 halfway, where y has gone
  // half of 0.5, which gives 0.25. The three cases near a face fix the start tolerance: a start
  // 0.00005 outside still counts, one 0.0002 outside does not, and heading away misses.
  const TraceCase cases[] = {
      {"box -x face", UnitBox, {-5, 0, 0}, {5, 0, 0}, true, {-1, 0, 0}, {-1, 0, 0}, 1, SURFACE_NO_REFLECT, 5},
      {"box +y face",
       UnitBox,
       {0.5f, 4, 0},
       {0.5f, -4, 0},
       true,
       {0.5f, 1, 0},
       {0, 1, 0},
       1,
       SURFACE_NO_REFLECT,
       5},
      {"box +z face slanted", UnitBox, {0, 0, 3}, {0, 0.5f, -1}, true, {0, 0.25f, 1}, {0, 0, 1}, 1, 4, 5},
      {"box short of it", UnitBox, {-5, 0, 0}, {-2, 0, 0}, false, {}, {}, 0, 0, 0},
      {"start inside box, heading out", UnitBox, {0.5f, 0, 0}, {5, 0, 0}, false, {}, {}, 0, 0, 0},
      {"start inside box, heading deeper",
       UnitBox,
       {-0.75f, 0.25f, 0},
       {5, 0.25f, 0},
       true,
       {-0.75f, 0.25f, 0},
       {-1, 0, 0},
       1,
       SURFACE_NO_REFLECT,
       5},
      {"start inside, next box",
       [] {
         // The segment starts at x = 0.5 and leaves this box, so the box is passed over and the
         // next one answers at x = 3 with material 6.
         UnitBox();
         host::AddBox({3, -1, -1}, {4, 1, 1}, 0, 6);
       },
       {0.5f, 0, 0},
       {5, 0, 0},
       true,
       {3, 0, 0},
       {-1, 0, 0},
       1,
       0,
       6},
      // Segments wholly outside the box but within the start tolerance of a face still see it.
      {"just outside a face, heading in a little",
       UnitBox,
       {1.00005f, 0.5f, 0},
       {1.00002f, 0.5f, 0},
       true,
       {1.00005f, 0.5f, 0},
       {1, 0, 0},
       1,
       SURFACE_NO_REFLECT,
       5},
      {"just outside a face, heading away",
       UnitBox,
       {1.00005f, 0.5f, 0},
       {1.5f, 0.5f, 0},
       false,
       {},
       {},
       0,
       0,
       0},
      {"beyond the tolerance, heading in a little",
       UnitBox,
       {1.0002f, 0.5f, 0},
       {1.0001f, 0.5f, 0},
       false,
       {},
       {},
       0,
       0,
       0},
      {"floor from above", Floor, {1, 5, 0}, {1, -5, 0}, true, {1, 0, 0}, {0, 1, 0}, 1, 0, 8},
      {"floor from below", Floor, {1, -5, 0}, {1, 5, 0}, false, {}, {}, 0, 0, 0},
      {"floor leaving its surface", Floor, {1, 0, 0}, {1, 5, 0}, false, {}, {}, 0, 0, 0},
      {"floor resting on it, heading in", Floor, {1, 0, 0}, {1, -5, 0}, true, {1, 0, 0}, {0, 1, 0}, 1, 0, 8},
      {"box face resting on it, heading in",
       UnitBox,
       {1, 0.5f, 0},
       {-3, 0.5f, 0},
       true,
       {1, 0.5f, 0},
       {1, 0, 0},
       1,
       SURFACE_NO_REFLECT,
       5},
      {"quad resting on it, heading through",
       TiltedQuad,
       {0, 0, 0},
       {0, 0, 5},
       true,
       {0, 0, 0},
       {kHalfRoot2, 0, -kHalfRoot2},
       1,
       0,
       2},
      {"quad front",
       TiltedQuad,
       {0, 0, -5},
       {0, 0, 5},
       true,
       {0, 0, 0},
       {kHalfRoot2, 0, -kHalfRoot2},
       1,
       0,
       2},
      {"quad back",
       TiltedQuad,
       {0, 0, 5},
       {0, 0, -5},
       true,
       {0, 0, 0},
       {-kHalfRoot2, 0, kHalfRoot2},
       1,
       0,
       2},
      {"quad outside its edges", TiltedQuad, {0, 3, 5}, {0, 3, -5}, false, {}, {}, 0, 0, 0},
      // Normals whose square overflows or underflows a float are still directions.
      {"floor of a normal too long to square",
       [] {
         // The square of 3e30 is 9e60, far above the largest float, about 3.4e38. A length
         // computed in floats would be infinite and the normal would be lost.
         host::AddPlane({0, 3e30f, 0}, 0, 0, 8);
       },
       {1, 5, 0},
       {1, -5, 0},
       true,
       {1, 0, 0},
       {0, 1, 0},
       1,
       0,
       8},
      {"floor of a normal too short to square, its offset in the normal's units",
       [] {
         // The square of 1e-30 underflows to zero in a float. The offset is divided by the same
         // length as the normal, so 1e-30 / 1e-30 puts the plane at y = 1.
         host::AddPlane({0, 1e-30f, 0}, 1e-30f, 0, 8);
       },
       {1, 5, 0},
       {1, -5, 0},
       true,
       {1, 1, 0},
       {0, 1, 0},
       1,
       0,
       8},
      {"quad too wide to square its normal",
       [] {
         // Edges of 2e15 give a cross product of 4e30, which fits a float, but its square does
         // not.
         host::AddQuad({-1e15f, -1e15f, 5}, {-1e15f, 1e15f, 5}, {1e15f, 1e15f, 5}, {1e15f, -1e15f, 5}, 0, 2);
       },
       {0, 0, 0},
       {0, 0, 10},
       true,
       {0, 0, 5},
       {0, 0, -1},
       1,
       0,
       2},
      {"quad too small to square its normal",
       [] {
         // Edges of 2e-20 give a cross product of about 4e-40, still representable as a subnormal
         // float, but its square is zero.
         host::AddQuad({-1e-20f, -1e-20f, 5}, {-1e-20f, 1e-20f, 5}, {1e-20f, 1e-20f, 5}, {1e-20f, -1e-20f, 5},
                       0, 2);
       },
       {0, 0, 0},
       {0, 0, 10},
       true,
       {0, 0, 5},
       {0, 0, -1},
       1,
       0,
       2},
      {"nearest of several",
       [] {
         // The shapes are added from the farthest to the nearest, at x = 8, 5 and 3, so stopping
         // at the first one added would give the wrong hit. The quad's own normal is +x; the trace
         // meets its back, hence the expected -x.
         host::AddPlane({-1, 0, 0}, -8, 0, 1);  // x = 8, open towards -x
         host::AddBox({5, -1, -1}, {6, 1, 1}, 0, 2);
         host::AddQuad({3, -1, -1}, {3, 1, -1}, {3, 1, 1}, {3, -1, 1}, 0, 3);
       },
       {0, 0, 0},
       {10, 0, 0},
       true,
       {3, 0, 0},
       {-1, 0, 0},
       1,
       0,
       3},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the shapes of earlier cases would stay and could be hit first.
    host::ResetWorld();
    c.build();
    // The end goes in as the end of the segment and comes back as the hit point, so the trace gets
    // a copy and the case keeps the original.
    D3DXVECTOR3 end = c.end;
    // The 7s and the kind 99 are marks that no case expects; finding them after a miss shows that
    // the trace left its outputs alone.
    D3DXVECTOR3 normal{7, 7, 7};
    zorSurfaceInfo surface{};
    surface.kind = 99;
    const std::int32_t hit = zorWorld_FindIntersection(&c.start, &end, &normal, &surface, 0, 0xFFFFFFFF, 1);
    EXPECT_EQ(hit != 0, c.hit);
    if (!c.hit) {
      EXPECT_EQ(end.x, c.end.x);
      EXPECT_EQ(end.y, c.end.y);
      EXPECT_EQ(end.z, c.end.z);
      EXPECT_EQ(normal.x, 7.0f);
      EXPECT_EQ(surface.kind, 99);
      continue;
    }
    EXPECT_NEAR(end.x, c.point.x, kTolerance);
    EXPECT_NEAR(end.y, c.point.y, kTolerance);
    EXPECT_NEAR(end.z, c.point.z, kTolerance);
    EXPECT_NEAR(normal.x, c.normal.x, kTolerance);
    EXPECT_NEAR(normal.y, c.normal.y, kTolerance);
    EXPECT_NEAR(normal.z, c.normal.z, kTolerance);
    EXPECT_EQ(surface.kind, c.kind);
    EXPECT_EQ(surface.surface_flags, c.surface_flags);
    EXPECT_EQ(surface.material, c.material);
    // None of these worlds holds an entity, so a hit names none even though entity tracing is on.
    EXPECT_EQ(surface.entity, nullptr);
  }
}

// A segment as long as floats go, whose squared length no float holds: the trace still finds
// what it crosses, with a finite end, normal and fraction (the end only as near as the
// segment's own size lets it be).
TEST_F(TraceTest, SegmentTooLongToSquareInAFloatStillHits) {
  // Just below the largest float. Even the difference of the two ends, 6.8e38, is too large for a
  // float, before anything is squared.
  constexpr float kFar = 3.4e38f;
  // In the case with every axis the segment enters through a corner and meets three faces at once;
  // the -x face is the one expected to win the tie.
  const struct {
    const char* name;
    void (*build)();
    D3DXVECTOR3 start, end, normal;
  } cases[] = {
      {"box", UnitBox, {-kFar, 0, 0}, {kFar, 0, 0}, {-1, 0, 0}},
      {"box, every axis", UnitBox, {-kFar, -kFar, -kFar}, {kFar, kFar, kFar}, {-1, 0, 0}},
      {"floor", Floor, {1, kFar, 0}, {1, -kFar, 0}, {0, 1, 0}},
      {"quad", TiltedQuad, {0, 0, -kFar}, {0, 0, kFar}, {kHalfRoot2, 0, -kHalfRoot2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetWorld();
    c.build();
    D3DXVECTOR3 end = c.end;
    D3DXVECTOR3 normal{7, 7, 7};
    zorSurfaceInfo surface{};
    ASSERT_EQ(zorWorld_FindIntersection(&c.start, &end, &normal, &surface, 0, 0xFFFFFFFF, 1), 1);
    EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.y) && std::isfinite(end.z));
    EXPECT_TRUE(std::isfinite(surface.fraction));
    // The shapes lie around the middle of the segment, so the fraction is one half to within
    // rounding. The end is checked only for being finite, because neighbouring floats near 3.4e38
    // are about 2e31 apart.
    EXPECT_NEAR(surface.fraction, 0.5f, kTolerance);
    EXPECT_NEAR(normal.x, c.normal.x, kTolerance);
    EXPECT_NEAR(normal.y, c.normal.y, kTolerance);
    EXPECT_NEAR(normal.z, c.normal.z, kTolerance);
  }
}

// An entity stands in front of a wall; leaving it out, by its id or by turning entities off, must
// let the trace through to the wall.
TEST_F(TraceTest, EntityBoxesGiveKind4UnlessSkippedOrOff) {
  zorEntityRef* target = zorWorld_CreateEntity(0, 4, 0);
  ASSERT_NE(target, nullptr);
  // The box is given relative to the position, so the entity's near face is at x = 10 - 1 = 9,
  // ahead of the wall at x = 15.
  target->position = {10, 0, 0};
  host::SetEntityBox(target, {-1, -1, -1}, {1, 1, 1});
  host::AddBox({15, -5, -5}, {16, 5, 5}, 0, 1);
  const D3DXVECTOR3 start{0, 0, 0};

  struct Case {
    std::uint32_t skip_id;
    std::int32_t entities;
    float hit_x;
    std::int32_t kind;
  };
  // The first case skips id 0, which no entity has, and so hits the entity; the others skip the
  // target or turn entities off.
  const Case cases[] = {{0, 1, 9, SURFACE_KIND_ENTITY}, {target->id, 1, 15, 1}, {0, 0, 15, 1}};
  for (const Case& c : cases) {
    D3DXVECTOR3 end{20, 0, 0};
    D3DXVECTOR3 normal{};
    zorSurfaceInfo surface{};
    ASSERT_NE(zorWorld_FindIntersection(&start, &end, &normal, &surface, c.skip_id, 0xFFFFFFFF, c.entities),
              0);
    EXPECT_NEAR(end.x, c.hit_x, kTolerance);
    EXPECT_EQ(surface.kind, c.kind);
    EXPECT_EQ(surface.entity, c.kind == SURFACE_KIND_ENTITY ? target : nullptr);
    // The fraction is the share of the segment covered up to the hit: 9 / 20 = 0.45 for the entity
    // and 15 / 20 = 0.75 for the wall.
    EXPECT_NEAR(surface.fraction, c.hit_x / 20.0f, kTolerance);
    EXPECT_EQ(normal.x, -1.0f);
  }
}

}  // namespace
