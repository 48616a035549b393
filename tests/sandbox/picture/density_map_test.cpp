// The density map: used above kDensityPoints path points, it heats each pixel of a view by how
// many beams passed it (a beam once, however long it stays), hotter where more did, and leaves
// pixels no beam passed alone.

#include "picture/density_map.h"

#include <gtest/gtest.h>

#include "canvas_probe.h"

namespace wpl::testing {
namespace {

using sandbox::Canvas;
using sandbox::MapView;

TEST(DensityMapTest, TakesOverAboveTheLimitOfPathPoints) {
  sandbox::RunPicture picture;
  picture.paths[1].assign(sandbox::kDensityPoints / 2, {0, 0, 0});
  picture.paths[2].assign(sandbox::kDensityPoints / 2, {0, 0, 0});
  EXPECT_FALSE(sandbox::NeedsDensityMap(picture)) << "the points of every path count, up to the limit";
  picture.paths[3].push_back({0, 0, 0});
  EXPECT_TRUE(sandbox::NeedsDensityMap(picture));
}

TEST(DensityMapTest, PixelsPassedMoreOftenAreHotter) {
  sandbox::Scene scene;
  scene.shooters.push_back({"a", {-10, -10, -10}, 0});
  scene.shooters.push_back({"b", {10, 10, 10}, 0});
  const D3DXVECTOR3 busy{-5, 5, -5};
  const D3DXVECTOR3 quiet{5, -5, 5};
  sandbox::RunPicture picture;
  for (std::uint32_t id = 1; id <= 10; ++id) picture.paths[id].assign(3, busy);
  picture.paths[11].assign(100, quiet);            // one beam that lingers: one beam all the same
  picture.paths[12].push_back({1e30f, 0, 1e30f});  // outside the view: not counted, no crash
  for (const auto* layout : {&sandbox::kTopView, &sandbox::kSideView}) {
    SCOPED_TRACE(layout->caption == nullptr ? "top view" : "side view");
    const MapView view(*layout, scene);
    Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
    sandbox::DrawDensityMap(canvas, view, picture);
    EXPECT_EQ(CountChanged(canvas, {0, 0, sandbox::kPictureWidth, sandbox::kPictureHeight}), 2);
    const sandbox::Pixel b = view.At(busy);
    const sandbox::Pixel q = view.At(quiet);
    const sandbox::Rgba hot = canvas.ColorAt(static_cast<int>(b.x), static_cast<int>(b.y));
    const sandbox::Rgba cool = canvas.ColorAt(static_cast<int>(q.x), static_cast<int>(q.y));
    EXPECT_GT(hot.r + hot.g + hot.b, cool.r + cool.g + cool.b);
    EXPECT_GT(cool.b, cool.r) << "the cool end of the ramp is blue";
    const sandbox::DensityCounts counts = sandbox::CountDensity(view, picture);
    EXPECT_EQ(counts.most, 10u);
    const auto cell = [&](sandbox::Pixel p) {
      return counts.beams[static_cast<std::size_t>(p.y - layout->top) * sandbox::kPanelWidth +
                          static_cast<std::size_t>(p.x - sandbox::kCameraWidth)];
    };
    EXPECT_EQ(cell(b), 10u);
    EXPECT_EQ(cell(q), 1u);
  }
}

}  // namespace
}  // namespace wpl::testing
