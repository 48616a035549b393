// The top view's labels: a health bar whose green share is the health left (clamped to the bar),
// each target's name above it in one box beside the target, rings for the beams alive at the end, and a scale
// bar of a round length.

#include "picture/map_labels.h"

#include <gtest/gtest.h>

#include "canvas_probe.h"
#include "picture/palette.h"

namespace wpl::testing {
namespace {

using sandbox::Canvas;
using sandbox::MapView;

// White passes neither this nor IsRed, as its red is too high here and its green too high there,
// so white pixels never count as part of a bar.
bool IsGreen(const sandbox::Rgba& c) {
  return c.g > 0.6f && c.r < 0.4f;
}
bool IsRed(const sandbox::Rgba& c) {
  return c.r > 0.6f && c.g < 0.3f;
}

// The shooters stand at opposite corners around the target, which gives the framing a span and
// keeps the crate in its middle.
sandbox::Scene OneTarget(int health) {
  sandbox::Scene scene;
  sandbox::Target target;
  target.name = "crate";
  target.position = {0, 0, 0};
  target.health = health;
  scene.targets.push_back(target);
  scene.shooters.push_back({"a", {-10, 0, -10}, 0});
  scene.shooters.push_back({"b", {10, 0, 10}, 0});
  return scene;
}

// Each case draws one label, then reads a single pixel row through the bar. Half health reaches 50
// / 100 * 32 = 16 columns, -40 is held at 0 and 300 at 32.
TEST(MapLabelsTest, HealthBarShowsTheShareLeftWithinItsLength) {
  const struct {
    const char* what;
    int full, left;
    int green_reach;  // columns the green reaches past the bar's left edge, of its 32
  } cases[] = {
      {"untouched", 100, 100, 32},        {"half", 100, 50, 16},
      {"destroyed", 100, 0, 0},           {"overkilled", 100, -40, 0},
      {"healed past full", 100, 300, 32}, {"no full health: 1 is full", 0, 1, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const sandbox::Scene scene = OneTarget(c.full);
    const MapView view(sandbox::kTopView, scene);
    Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
    sandbox::TargetState state;
    state.name = "crate";
    state.health = c.left;
    sandbox::DrawTargetLabels(canvas, view, scene, {state});
    // Laying out the same label again, with nothing passed to keep clear of, tells where the box
    // is, so the probes hold no fixed pixel positions.
    const std::vector<sandbox::PlacedLabel> placed =
        sandbox::LayoutTargetLabels(sandbox::MapTargetLabels(view, scene, {state}),
                                    sandbox::MapKeepClear(view, {}), sandbox::MapArea(view));
    ASSERT_EQ(placed.size(), 1u);
    const sandbox::Box& box = placed[0].box;
    // The bar lies along the label box's foot, under the name.
    const int row = static_cast<int>(box.bottom) - 3;
    // -1 means not found yet. The scan starts two columns before the box and ends two after it, so
    // a bar that sticks out slightly is measured too.
    int first = -1, last = -1, last_green = -1;
    for (int x = static_cast<int>(box.left) - 2; x < static_cast<int>(box.right) + 2; ++x) {
      const sandbox::Rgba color = canvas.ColorAt(x, row);
      if (!IsGreen(color) && !IsRed(color)) continue;
      if (first < 0) first = x;
      last = x;
      if (IsGreen(color)) last_green = x;
    }
    // Without a bar the differences below would mean nothing, so the case stops here.
    ASSERT_GE(first, 0);
    EXPECT_EQ(last - first, 32) << "the bar keeps its length";
    // A reach of 0 still needs the first column to be green: with no green at all last_green stays
    // -1 and the difference is negative.
    EXPECT_EQ(last_green - first, c.green_reach);
    // The name is written above the bar.
    EXPECT_GT(CountChanged(canvas, {static_cast<int>(box.left), static_cast<int>(box.top),
                                    static_cast<int>(box.right), row - 3}),
              20);
  }
}

// The scene has one target. No state must draw nothing, and three states must cover the same area
// as one; only the bounding boxes are compared, not the pixels.
TEST(MapLabelsTest, LabelsOfMissingTargetsAreSkipped) {
  const sandbox::Scene scene = OneTarget(100);
  const MapView view(sandbox::kTopView, scene);
  Canvas none(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawTargetLabels(none, view, scene, {});
  EXPECT_EQ(ChangedBox(none).Width(), 0);
  Canvas extra(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  Canvas one(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::TargetState state;
  state.name = "crate";
  state.health = 50;
  sandbox::DrawTargetLabels(extra, view, scene, {state, state, state});
  sandbox::DrawTargetLabels(one, view, scene, {state});
  const PixelBox a = ChangedBox(extra);
  const PixelBox b = ChangedBox(one);
  EXPECT_EQ(a.x0, b.x0);
  EXPECT_EQ(a.x1, b.x1);
  EXPECT_EQ(a.y0, b.y0);
  EXPECT_EQ(a.y1, b.y1);
}

TEST(MapLabelsTest, LiveBeamIsARingAtItsHead) {
  const sandbox::Scene scene = OneTarget(100);
  const MapView view(sandbox::kTopView, scene);
  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  // The x and z offsets differ in size and sign, so swapped or mirrored axes would put the ring
  // elsewhere.
  const D3DXVECTOR3 head{3, 0, -4};
  sandbox::DrawLiveHeads(canvas, view, {head});
  const sandbox::Pixel at = view.At(head);
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  // Rows count downwards, so y - 3 probes above the head. The two probes sit on the ring, three
  // pixels from its middle.
  EXPECT_TRUE(IsGreen(canvas.ColorAt(x + 3, y)));
  EXPECT_TRUE(IsGreen(canvas.ColorAt(x, y - 3)));
  EXPECT_FALSE(IsGreen(canvas.ColorAt(x, y))) << "hollow";
}

// A fifth of the span goes to the nearest round length: 22 gives 4.4 and so 5, 7 gives 1.4 and so
// 1, and 45 gives 9, which moves up to 10.
TEST(MapLabelsTest, ScaleBarIsOneTwoOrFiveTimesAPowerOfTenNearAFifthOfTheSpan) {
  const struct {
    float span, length;
  } cases[] = {{22.0f, 5.0f},  {10.0f, 2.0f}, {5.0f, 1.0f}, {100.0f, 20.0f}, {0.3f, 0.05f},
               {60.0f, 10.0f}, {1e6f, 2e5f},  {7.0f, 1.0f}, {45.0f, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    EXPECT_FLOAT_EQ(sandbox::ScaleBarLength(c.span), c.length);
  }
}

TEST(MapLabelsTest, ScaleBarSpansItsLengthInTheViewsScale) {
  const sandbox::Scene scene = OneTarget(100);
  const MapView view(sandbox::kTopView, scene);
  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawScaleBar(canvas, view);
  // This box holds everything the call draws, so whatever comes with the bar has to fit in its
  // width plus the five pixels allowed below.
  const PixelBox box = ChangedBox(canvas);
  // The length is in scene units; the view's scale turns it into pixels.
  const float length = sandbox::ScaleBarLength(view.UnitsAcross()) * view.Scale();
  EXPECT_NEAR(box.x1, sandbox::kPictureWidth - 12, 3.0f) << "at the view's right edge";
  EXPECT_GE(box.Width(), static_cast<int>(length));
  EXPECT_LE(box.Width(), static_cast<int>(length) + 5);
  EXPECT_LE(box.y1, sandbox::kTopViewHeight) << "inside the top view";
  EXPECT_GT(box.y1, sandbox::kTopViewHeight - 20);
}

}  // namespace
}  // namespace wpl::testing
