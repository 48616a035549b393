// The canvas: blending, clip and origin, segments, discs and rectangles where their geometry says,
// coordinates far outside the canvas, and the PNG it writes read back byte for byte.

#include "picture/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "../../common/host_fixture.h"
#include "canvas_probe.h"
#include "decoded_png.h"
#include "picture/text.h"

namespace wpl::testing {
namespace {

using sandbox::Canvas;
using sandbox::Rgba;

constexpr float kTolerance = 1e-6f;

TEST(RasterTest, BlendMixesTowardTheColorByAlphaTimesCoverage) {
  const struct {
    const char* what;
    Rgba color;
    float coverage;
    float expected_r;
  } cases[] = {
      {"half alpha", {1, 0, 0, 0.5f}, 1.0f, 0.5f},
      {"half coverage", {1, 0, 0, 1.0f}, 0.5f, 0.5f},
      {"both halves", {1, 0, 0, 0.5f}, 0.5f, 0.25f},
      {"alpha above 1 is 1", {1, 0, 0, 3.0f}, 1.0f, 1.0f},
      {"negative alpha draws nothing", {1, 0, 0, -1.0f}, 1.0f, 0.0f},
      {"NaN alpha draws nothing", {1, 0, 0, std::numeric_limits<float>::quiet_NaN()}, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(3, 3, kBlack);
    canvas.Blend(1, 1, c.color, c.coverage);
    EXPECT_NEAR(canvas.ColorAt(1, 1).r, c.expected_r, kTolerance);
    EXPECT_EQ(CountChanged(canvas, {0, 0, 3, 3}), c.expected_r > 0.0f ? 1 : 0);
  }
  // A second blend goes on from the first one's result.
  Canvas canvas(1, 1, Rgba{0.2f, 0.4f, 0.6f, 1.0f});
  canvas.Blend(0, 0, Rgba{1, 1, 1, 0.5f});
  const Rgba once = canvas.ColorAt(0, 0);
  EXPECT_NEAR(once.r, 0.6f, kTolerance);
  EXPECT_NEAR(once.g, 0.7f, kTolerance);
  EXPECT_NEAR(once.b, 0.8f, kTolerance);
  canvas.Blend(0, 0, Rgba{1, 1, 1, 0.5f});
  EXPECT_NEAR(canvas.ColorAt(0, 0).r, 0.8f, kTolerance);
}

TEST(RasterTest, DrawingStaysWithinTheClipAndTheOriginShiftsIt) {
  Canvas canvas(10, 4, kBlack);
  canvas.SetClip(3, 6);
  canvas.FillRect(-100, -100, 100, 100, Rgba{1, 1, 1, 1});
  EXPECT_EQ(CountChanged(canvas, {3, 0, 6, 4}), 12);
  EXPECT_EQ(CountChanged(canvas, {0, 0, 3, 4}) + CountChanged(canvas, {6, 0, 10, 4}), 0);

  Canvas shifted(10, 4, kBlack);
  shifted.SetOrigin(5);
  shifted.Blend(1, 2, Rgba{1, 1, 1, 1});
  EXPECT_TRUE(Changed(shifted, 6, 2));
  EXPECT_EQ(CountChanged(shifted, {0, 0, 10, 4}), 1);
  // The clip is where it was: the origin moves the drawing, not the clip.
  shifted.SetClip(0, 5);
  shifted.Blend(1, 0, Rgba{1, 1, 1, 1});
  EXPECT_EQ(CountChanged(shifted, {0, 0, 10, 4}), 1);
}

TEST(RasterTest, SegmentCoversItsLineWithRoundEndsAndSoftEdges) {
  Canvas canvas(20, 12, kBlack);
  canvas.Segment(4.5f, 5.5f, 14.5f, 5.5f, 1.0f, Rgba{1, 1, 1, 1});
  for (int x = 4; x <= 14; ++x) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(canvas.ColorAt(x, 5).r, 1.0f, kTolerance) << "on the line";
  }
  EXPECT_EQ(ChangedBox(canvas).y0, 5);
  EXPECT_EQ(ChangedBox(canvas).y1, 6);
  EXPECT_FALSE(Changed(canvas, 16, 5)) << "past the round end";

  // Width in pixels: a 5 pixel wide line covers five rows fully.
  Canvas wide(20, 12, kBlack);
  wide.Segment(2.5f, 5.5f, 16.5f, 5.5f, 5.0f, Rgba{1, 1, 1, 1});
  for (int y = 3; y <= 7; ++y) EXPECT_NEAR(wide.ColorAt(9, y).r, 1.0f, kTolerance) << y;
  EXPECT_FALSE(Changed(wide, 9, 1));
  EXPECT_FALSE(Changed(wide, 9, 9));

  // A slanted line has edge pixels between background and full color.
  Canvas slanted(20, 20, kBlack);
  slanted.Segment(2, 3, 17, 15, 1.5f, Rgba{1, 1, 1, 1});
  int partly = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) partly += slanted.ColorAt(x, y).r > 0.05f && slanted.ColorAt(x, y).r < 0.95f;
  }
  EXPECT_GT(partly, 10);

  // A segment of no length is a dot.
  Canvas dot(9, 9, kBlack);
  dot.Segment(4.5f, 4.5f, 4.5f, 4.5f, 1.0f, Rgba{1, 1, 1, 1});
  EXPECT_NEAR(dot.ColorAt(4, 4).r, 1.0f, kTolerance);
  EXPECT_LE(CountChanged(dot, {0, 0, 9, 9}), 9);
}

TEST(RasterTest, DiscIsSolidOrFadesOutwardLikeAGlow) {
  Canvas solid(21, 21, kBlack);
  solid.Disc(10.5f, 10.5f, 4.0f, Rgba{1, 1, 1, 1}, false);
  EXPECT_NEAR(solid.ColorAt(10, 10).r, 1.0f, kTolerance);
  EXPECT_NEAR(solid.ColorAt(13, 10).r, 1.0f, kTolerance) << "three pixels out, inside the radius";
  EXPECT_FALSE(Changed(solid, 16, 10)) << "outside the radius";
  EXPECT_EQ(ChangedBox(solid).Width(), ChangedBox(solid).Height()) << "round";

  Canvas soft(21, 21, kBlack);
  soft.Disc(10.5f, 10.5f, 4.0f, Rgba{1, 1, 1, 1}, true);
  float last = 2.0f;
  for (int x = 10; x <= 14; ++x) {
    SCOPED_TRACE(x);
    const float r = soft.ColorAt(x, 10).r;
    EXPECT_LT(r, last) << "fades outwards";
    last = r;
  }
  EXPECT_GT(soft.ColorAt(10, 10).r, 0.8f);

  // However small the radius, a disc shows.
  Canvas tiny(5, 5, kBlack);
  tiny.Disc(2.5f, 2.5f, 0.0f, Rgba{1, 1, 1, 1}, false);
  EXPECT_TRUE(Changed(tiny, 2, 2));
}

TEST(RasterTest, RectangleTakesTheRoundedCornersInclusive) {
  Canvas canvas(10, 10, kBlack);
  canvas.FillRect(3.5f, 3.4f, 1.4f, 1.6f, Rgba{1, 1, 1, 1});  // corners in either order
  const PixelBox box = ChangedBox(canvas);
  EXPECT_EQ(box.x0, 1);
  EXPECT_EQ(box.x1, 5);  // round(3.5) = 4, inclusive
  EXPECT_EQ(box.y0, 2);
  EXPECT_EQ(box.y1, 4);
  EXPECT_EQ(CountChanged(canvas, box), 4 * 2);
}

// Scene coordinates may be 1e38 or NaN: nothing is drawn where no pixel is, and what reaches the
// canvas is clamped to it.
TEST(RasterTest, CoordinatesFarOutsideOrNotANumberAreSafe) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Canvas canvas(16, 8, kBlack);
  const Rgba white{1, 1, 1, 1};
  canvas.Segment(nan, 2, 5, 2, 1.0f, white);
  canvas.Segment(1e38f, 1e38f, 2e38f, -1e38f, 1.0f, white);
  canvas.Disc(nan, nan, 3.0f, white, true);
  canvas.Disc(-1e38f, 4, 3.0f, white, false);
  canvas.FillRect(nan, nan, nan, nan, white);
  EXPECT_EQ(CountChanged(canvas, {0, 0, 16, 8}), 0);

  canvas.FillRect(-inf, -1e38f, inf, 1e38f, white);
  EXPECT_EQ(CountChanged(canvas, {0, 0, 16, 8}), 16 * 8);
}

// Shapes over each other, partly transparent, some across the clip and outside the canvas,
// text among them: what a picture's parts are made of.
void DrawBusyScene(Canvas& canvas) {
  canvas.SetOrigin(3);
  canvas.SetClip(2, 44);
  canvas.FillRect(-5, -5, 60, 40, Rgba{0.1f, 0.2f, 0.3f, 0.6f});
  canvas.Segment(-4, 2, 50, 27, 3.5f, Rgba{0.9f, 0.4f, 0.1f, 0.8f});
  canvas.Disc(20, 12, 9.0f, Rgba{0.2f, 1.0f, 0.5f, 0.7f}, true);
  canvas.Disc(40, 25, 4.0f, Rgba{1.0f, 1.0f, 0.5f, 0.5f}, false);
  canvas.SetOrigin(0);
  canvas.SetClip(0, 48);
  canvas.FillRect(10, 20, 30, 24, Rgba{1.0f, 0.0f, 0.0f, 0.4f});
  sandbox::DrawText(canvas, 1.3f, 3.0f, "Wq:7", 12.0f, Rgba{1, 1, 1, 0.9f});
  canvas.Blend(47, 29, Rgba{0.5f, 0.5f, 0.5f, 1.0f}, 0.3f);
}

// A part of a canvas drawn alike holds exactly the whole canvas's pixels there, wherever it lies,
// and draws nothing outside itself.
TEST(RasterTest, PartHoldsTheWholeCanvasPixelsWhereItLies) {
  const Rgba background{0.05f, 0.05f, 0.1f, 1.0f};
  Canvas whole(48, 30, background);
  DrawBusyScene(whole);
  const PixelBox parts[] = {
      {0, 0, 48, 30},    // the whole canvas as a part
      {0, 0, 9, 7},      // the text's corner
      {13, 8, 31, 19},   // the middle, where every shape meets
      {40, 22, 48, 30},  // the bottom right corner
      {44, 0, 48, 30},   // beyond the clip of the first shapes
      {17, 11, 18, 12},  // one pixel
  };
  for (const PixelBox& at : parts) {
    SCOPED_TRACE(::testing::Message() << at.x0 << "," << at.y0 << " " << at.Width() << "x" << at.Height());
    Canvas part = Canvas::Part(at.x0, at.y0, at.Width(), at.Height(), background);
    DrawBusyScene(part);
    int wrong = 0;
    for (int y = 0; y < at.Height(); ++y) {
      for (int x = 0; x < at.Width(); ++x) {
        const Rgba a = part.ColorAt(x, y);
        const Rgba b = whole.ColorAt(at.x0 + x, at.y0 + y);
        wrong += a.r != b.r || a.g != b.g || a.b != b.b;  // exact: the same arithmetic
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // A part reaches only its own pixels, within its clip and after the origin's shift.
  Canvas part = Canvas::Part(10, 5, 8, 4, kBlack);
  EXPECT_TRUE(part.Reaches(17, 8, 18, 9));
  EXPECT_FALSE(part.Reaches(18, 5, 30, 9));
  EXPECT_FALSE(part.Reaches(10, 9, 18, 20));
  EXPECT_FALSE(part.Reaches(0, 0, 10, 5));
  part.SetClip(12, 14);
  EXPECT_FALSE(part.Reaches(10, 5, 12, 9));
  part.SetOrigin(2);
  EXPECT_TRUE(part.Reaches(10, 5, 11, 6));
  EXPECT_FALSE(part.Reaches(12, 5, 14, 9));
  part.FillRect(-100, -100, 100, 100, Rgba{1, 1, 1, 1});
  EXPECT_EQ(CountChanged(part, {0, 0, 8, 4}), 2 * 4);
  EXPECT_EQ(CountChanged(part, {2, 0, 4, 4}), 2 * 4);
}

TEST(RasterTest, PngHoldsEveryPixelRoundedToEightBits) {
  Canvas canvas(37, 23, Rgba{0.1f, 0.2f, 0.3f, 1.0f});
  canvas.Segment(2, 3, 30, 20, 3.0f, Rgba{0.9f, 0.4f, 0.1f, 0.8f});
  canvas.Disc(20, 8, 6.0f, Rgba{0.2f, 1.0f, 0.5f, 0.7f}, true);
  canvas.FillRect(0, 0, 4, 4, Rgba{2.0f, -1.0f, 0.5f, 1.0f});  // out of range: clamped when written
  TempDir dir;
  std::string error;
  ASSERT_TRUE(canvas.WritePng(dir.File("canvas.png"), error)) << error;
  const DecodedPng png = DecodePng(dir.File("canvas.png"));
  ASSERT_EQ(png.width, 37u);
  ASSERT_EQ(png.height, 23u);
  const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  int wrong = 0;
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 37; ++x) {
      const Rgba c = canvas.ColorAt(x, y);
      const unsigned char* p = &png.rgb[(static_cast<std::size_t>(y) * 37 + x) * 3];
      wrong += p[0] != byte(c.r) || p[1] != byte(c.g) || p[2] != byte(c.b);
    }
  }
  EXPECT_EQ(wrong, 0);
  const unsigned char* corner = png.rgb.data();
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);
}

TEST(RasterTest, PngThatCannotBeCreatedIsAnError) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(Canvas(2, 2, kBlack).WritePng(dir.File("none/canvas.png"), error));
  EXPECT_EQ(error, dir.File("none/canvas.png") + ": cannot create the picture");
}

TEST(RasterTest, PackedColorUnpacksWithAlphaInTheTopByte) {
  const Rgba c = sandbox::FromArgb(0x80FF4000u);
  EXPECT_NEAR(c.a, 128.0f / 255.0f, kTolerance);
  EXPECT_NEAR(c.r, 1.0f, kTolerance);
  EXPECT_NEAR(c.g, 64.0f / 255.0f, kTolerance);
  EXPECT_NEAR(c.b, 0.0f, kTolerance);
}

}  // namespace
}  // namespace wpl::testing
