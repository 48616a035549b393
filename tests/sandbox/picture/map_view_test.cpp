// The map view: each view maps a scene point along its own axes (x across in both, z up from
// above, y up from the side), frames the scene with the aspect kept, and draws explosions by one
// rule in both views.

#include "picture/map_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "canvas_probe.h"

namespace wpl::testing {
namespace {

using sandbox::Canvas;
using sandbox::MapView;
using sandbox::MapViewLayout;
using sandbox::Pixel;
using sandbox::Scene;

constexpr float kTolerance = 1e-3f;

const struct ViewCase {
  const char* name;
  const MapViewLayout& layout;
  D3DXVECTOR3 up;     // a scene unit along the view's up axis
  D3DXVECTOR3 depth;  // and along the axis it looks along
  float centre_row;   // the middle of its rows of the panel
} kViews[] = {
    {"top view", sandbox::kTopView, {0, 0, 1}, {0, 1, 0}, sandbox::kTopViewHeight * 0.5f},
    {"side view",
     sandbox::kSideView,
     {0, 1, 0},
     {0, 0, 1},
     (sandbox::kTopViewHeight + sandbox::kPictureHeight) * 0.5f},
};

Scene ShootersAt(std::vector<D3DXVECTOR3> points) {
  Scene scene;
  for (const D3DXVECTOR3& p : points) scene.shooters.push_back({"s", p, 0});
  return scene;
}

D3DXVECTOR3 Plus(D3DXVECTOR3 a, D3DXVECTOR3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

TEST(MapViewTest, PointMapsAlongTheViewsAxesAboutTheFramingsMiddle) {
  const Scene scene = ShootersAt({{-10, -4, -2}, {10, 4, 2}});
  const D3DXVECTOR3 middle{0, 0, 0};
  for (const ViewCase& v : kViews) {
    SCOPED_TRACE(v.name);
    const MapView view(v.layout, scene);
    const Pixel centre = view.At(middle);
    EXPECT_NEAR(centre.x, sandbox::kCameraWidth + sandbox::kPanelWidth * 0.5f, kTolerance);
    EXPECT_NEAR(centre.y, v.centre_row, kTolerance);
    const Pixel across = view.At({1, 0, 0});
    EXPECT_NEAR(across.x - centre.x, view.Scale(), kTolerance) << "x runs rightwards";
    EXPECT_NEAR(across.y, centre.y, kTolerance);
    const Pixel up = view.At(v.up);
    EXPECT_NEAR(centre.y - up.y, view.Scale(), kTolerance) << "up runs upwards, same scale";
    EXPECT_NEAR(up.x, centre.x, kTolerance);
    const Pixel deeper = view.At(Plus(middle, v.depth));
    EXPECT_NEAR(deeper.x, centre.x, kTolerance) << "the depth axis does not show";
    EXPECT_NEAR(deeper.y, centre.y, kTolerance);
    for (const D3DXVECTOR3& s : {scene.shooters[0].position, scene.shooters[1].position}) {
      EXPECT_TRUE(view.Contains(view.At(s))) << "the framing holds the scene";
    }
  }
}

// The longer span, with its margin, fills the view's rows or its width (less 8 pixels).
TEST(MapViewTest, FramingKeepsTheAspectAndFitsTheTighterSide) {
  const Scene scene = ShootersAt({{-10, -4, -2}, {10, 4, 2}});
  const MapView top(sandbox::kTopView, scene);  // 20 across, 4 up: the width limits
  EXPECT_NEAR(top.Scale(), (sandbox::kPanelWidth - 8) / (20 * 1.1f), kTolerance);
  const MapView side(sandbox::kSideView, scene);  // 20 across, 8 up in 140 rows: the rows limit
  EXPECT_NEAR(side.Scale(), (sandbox::kSideView.height - 8) / (8 * 1.1f), kTolerance);
}

TEST(MapViewTest, FramingSkipsPointsThatAreNotFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Scene plain = ShootersAt({{-3, -3, -3}, {3, 3, 3}});
  const Scene odd = ShootersAt({{-3, -3, -3}, {3, 3, 3}, {inf, 0, 0}, {0, nan, nan}, {-inf, 1, 1}});
  for (const ViewCase& v : kViews) {
    SCOPED_TRACE(v.name);
    const MapView a(v.layout, plain);
    const MapView b(v.layout, odd);
    EXPECT_EQ(a.Scale(), b.Scale());
    EXPECT_EQ(a.At({1, 2, 3}).x, b.At({1, 2, 3}).x);
    EXPECT_EQ(a.At({1, 2, 3}).y, b.At({1, 2, 3}).y);
  }
}

// The side view frames the targets' boxes, the top view only their positions (a box reaching
// past the geometry may be cut at the top view's edge).
TEST(MapViewTest, TargetsFrameByBoxFromTheSideAndByPositionFromAbove) {
  Scene scene = ShootersAt({{-2, -2, -2}, {2, 2, 2}});
  sandbox::Target tall;
  tall.position = {0, 0, 0};
  tall.box_min = {-1, -1, -1};
  tall.box_max = {1, 20, 20};
  scene.targets.push_back(tall);
  const Scene shooters_only = ShootersAt({{-2, -2, -2}, {2, 2, 2}});
  EXPECT_EQ(MapView(sandbox::kTopView, scene).Scale(), MapView(sandbox::kTopView, shooters_only).Scale());
  const MapView side(sandbox::kSideView, scene);
  EXPECT_LT(side.Scale(), MapView(sandbox::kSideView, shooters_only).Scale());
  EXPECT_TRUE(side.Contains(side.At({1, 20, 0})));
}

// What DrawMapView draws lands where the view maps it: a shooter's disc about its point.
TEST(MapViewTest, ShooterIsDrawnAtItsPointInEachView) {
  const Scene scene = ShootersAt({{-10, -4, -2}, {10, 4, 2}, {3, 1, -1}});
  for (const ViewCase& v : kViews) {
    SCOPED_TRACE(v.name);
    Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
    const MapView view(v.layout, scene);
    sandbox::DrawMapView(canvas, view, scene, {});
    const Pixel at = view.At(scene.shooters[2].position);
    EXPECT_GT(canvas.ColorAt(static_cast<int>(at.x), static_cast<int>(at.y)).r, 0.9f);
  }
}

// What the explosions draw about the view's centre, relative to the centre pixel, and the box
// of it (the rest of the view holds at most its caption).
std::vector<float> Footprint(const ViewCase& v, const std::vector<sandbox::ExplosionMark>& explosions,
                             PixelBox& box) {
  const Scene scene;  // nothing else drawn; the empty framing is centred on the origin
  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::RunPicture picture;
  picture.explosions = explosions;
  const MapView view(v.layout, scene);
  sandbox::DrawMapView(canvas, view, scene, picture);
  const Pixel centre = view.At({0, 0, 0});
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  box = ChangedBoxWithin(canvas, {cx - 16, cy - 16, cx + 17, cy + 17});
  std::vector<float> pattern;
  for (int dy = -16; dy <= 16; ++dy) {
    for (int dx = -16; dx <= 16; ++dx) {
      pattern.push_back(canvas.ColorAt(cx + dx, cy + dy).r);
    }
  }
  return pattern;
}

TEST(MapViewTest, ExplosionIsAGlowSizedByDamageAlikeInBothViews) {
  int last_width = 0;
  for (const int damage : {-5, 0, 3, 40, 1000}) {
    SCOPED_TRACE(damage);
    PixelBox top_box, side_box;
    const std::vector<float> top = Footprint(kViews[0], {{{0, 0, 0}, damage}}, top_box);
    const std::vector<float> side = Footprint(kViews[1], {{{0, 0, 0}, damage}}, side_box);
    EXPECT_EQ(top, side) << "one rule in both views";
    EXPECT_EQ(top_box.Width(), side_box.Width());
    EXPECT_EQ(top_box.Height(), side_box.Height());
    EXPECT_GE(top_box.Width(), last_width) << "more damage, a larger glow";
    if (damage > 3) {
      EXPECT_GT(top_box.Width(), last_width);
    }
    last_width = top_box.Width();
  }
}

TEST(MapViewTest, ManyExplosionsAreFaintDotsAlikeInBothViews) {
  std::vector<sandbox::ExplosionMark> many(sandbox::kFaintExplosions + 1, {{0, 0, 0}, 1000});
  many.push_back({{1e30f, 1e30f, 1e30f}, 1000});  // outside the view: no dot on its edge
  for (const ViewCase& v : kViews) {
    SCOPED_TRACE(v.name);
    PixelBox box;
    Footprint(v, many, box);
    EXPECT_EQ(box.Width(), 1);
    EXPECT_EQ(box.Height(), 1);
  }
  PixelBox top_box, side_box;
  EXPECT_EQ(Footprint(kViews[0], many, top_box), Footprint(kViews[1], many, side_box));
  std::vector<sandbox::ExplosionMark> few(sandbox::kFaintExplosions, {{0, 0, 0}, 1000});
  PixelBox glow;
  Footprint(kViews[0], few, glow);
  EXPECT_GT(glow.Width(), 1) << "up to the limit each is a glow";
}

// The top view shows walls standing on the floor as lines; the side view shows floors and
// ceilings as level lines across it.
TEST(MapViewTest, PlanesShowAsLinesWhereTheyMeetTheView) {
  Scene scene = ShootersAt({{-10, -4, -6}, {10, 4, 6}});
  sandbox::Shape wall{};
  wall.kind = sandbox::ShapeKind::Plane;
  wall.a = {2, 0, 0};  // x = 5, the normal's length divided out
  wall.offset = 10;
  sandbox::Shape ceiling{};
  ceiling.kind = sandbox::ShapeKind::Plane;
  ceiling.a = {0, -1, 0};  // y = 3
  ceiling.offset = -3;
  scene.geometry = {wall, ceiling};

  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  const MapView top(sandbox::kTopView, scene);
  sandbox::DrawMapView(canvas, top, scene, {});
  const int wall_column = static_cast<int>(top.X(5));
  EXPECT_GT(canvas.ColorAt(wall_column, 40).b, 0.5f);
  EXPECT_GT(canvas.ColorAt(wall_column, 300).b, 0.5f);

  const MapView side(sandbox::kSideView, scene);
  sandbox::DrawMapView(canvas, side, scene, {});
  const int ceiling_row = static_cast<int>(side.Y(3));
  EXPECT_GT(canvas.ColorAt(sandbox::kCameraWidth + 10, ceiling_row).b, 0.5f);
  EXPECT_GT(canvas.ColorAt(sandbox::kPictureWidth - 10, ceiling_row).b, 0.5f);
}

}  // namespace
}  // namespace wpl::testing
