// Text on a canvas: a string draws antialiased pixels within the box its position, size and
// width give, ends where TextWidth says, and bytes outside printable ASCII draw as '?'.

#include "picture/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "canvas_probe.h"

namespace wpl::testing {
namespace {

using sandbox::Canvas;
using sandbox::Rgba;

// Full white on a black canvas lets the tests below judge a glyph's coverage from the red channel
// alone.
constexpr Rgba kWhite{1, 1, 1, 1};

TEST(TextTest, StringDrawsWithinItsBoxAndEndsAtItsWidth) {
  const struct {
    const char* what;
    std::string text;
    float x, y, size;
  } cases[] = {
      {"label size", "crate 40/100", 10.0f, 5.0f, 12.0f},
      {"large", "Wg|_", 3.0f, 2.0f, 30.0f},
      {"subpixel position", "side view (x across, y up)", 7.25f, 9.5f, 12.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(400, 60, kBlack);
    const float width = sandbox::TextWidth(c.text, c.size);
    // DrawText returns the x where the string ends, so it is checked against TextWidth rather than
    // against a fixed figure.
    EXPECT_FLOAT_EQ(sandbox::DrawText(canvas, c.x, c.y, c.text, c.size, kWhite), c.x + width);
    const PixelBox box = ChangedBox(canvas);
    // Asserted, so that the bounds below are not judged on an empty box.
    ASSERT_GT(box.Width(), 0) << "something is drawn";
    // Glyphs may reach a pixel past their advance box on either side, never more.
    EXPECT_GE(box.x0, static_cast<int>(std::floor(c.x)) - 1);
    EXPECT_LE(box.x1, static_cast<int>(std::ceil(c.x + width)) + 1);
    EXPECT_GE(box.y0, static_cast<int>(std::floor(c.y)));
    // y1 is one past the last changed row. For "large", y 2 and size 30 ask for y0 of at least 2,
    // y1 of at most 33 and a height above 15.
    EXPECT_LE(box.y1, static_cast<int>(std::ceil(c.y + c.size)) + 1);
    EXPECT_GT(box.Height(), c.size * 0.5f) << "text as tall as its size says";
  }
}

TEST(TextTest, TextIsAntialiased) {
  Canvas canvas(200, 30, kBlack);
  sandbox::DrawText(canvas, 4.0f, 4.0f, "legend text", 12.0f, kWhite);
  int edge = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      const float r = canvas.ColorAt(x, y).r;
      // Counts pixels that are neither background nor full color; hard-edged glyphs would leave
      // this at 0.
      edge += r > 0.1f && r < 0.9f;
    }
  }
  EXPECT_GT(edge, 20);
}

TEST(TextTest, WidthGrowsWithTextAndSizeAndEmptyTextDrawsNothing) {
  EXPECT_EQ(sandbox::TextWidth("", 12.0f), 0.0f);
  EXPECT_GT(sandbox::TextWidth("ab", 12.0f), sandbox::TextWidth("a", 12.0f));
  EXPECT_GT(sandbox::TextWidth("ab", 24.0f), sandbox::TextWidth("ab", 12.0f));
  Canvas canvas(20, 20, kBlack);
  EXPECT_EQ(sandbox::DrawText(canvas, 3.0f, 3.0f, "", 12.0f, kWhite), 3.0f);
  EXPECT_EQ(CountChanged(canvas, {0, 0, 20, 20}), 0);
}

TEST(TextTest, TextFarOffTheCanvasDrawsNothingAndStillAdvances) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    float x, y;
  } cases[] = {{"far right", 2.6e25f, 10.0f}, {"far up", 5.0f, -3e30f}, {"not a number", nan, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(40, 20, kBlack);
    const float end = sandbox::DrawText(canvas, c.x, c.y, "crate", 12.0f, kWhite);
    EXPECT_EQ(CountChanged(canvas, {0, 0, 40, 20}), 0) << "nothing drawn";
    // Near 2.6e25 neighboring floats lie about 2e18 apart, so a word's width is lost in rounding,
    // and NaN compares false with everything. Only "far up", with x 5, can show the advance.
    if (std::isfinite(c.x) && std::fabs(c.x) < 1e20f) {
      EXPECT_GT(end, c.x);
    }
  }
}

TEST(TextTest, BytesOutsidePrintableAsciiDrawAsQuestionMarks) {
  // Each string is two bytes long and so must match two marks. C3 A9 is a single character in
  // UTF-8, which shows that bytes are counted, not characters.
  for (const std::string& odd : {std::string("\xC3\xA9"), std::string("\t\n"), std::string("\x7F\x01")}) {
    SCOPED_TRACE(odd.size());
    Canvas drawn(60, 20, kBlack);
    Canvas marks(60, 20, kBlack);
    sandbox::DrawText(drawn, 2.0f, 2.0f, odd, 12.0f, kWhite);
    sandbox::DrawText(marks, 2.0f, 2.0f, "??", 12.0f, kWhite);
    EXPECT_EQ(sandbox::TextWidth(odd, 12.0f), sandbox::TextWidth("??", 12.0f));
    int differ = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 60; ++x) differ += drawn.ColorAt(x, y).r != marks.ColorAt(x, y).r;
    }
    EXPECT_EQ(differ, 0);
    // Two blank canvases would also agree, so the match above counts only if something was drawn.
    EXPECT_GT(CountChanged(drawn, {0, 0, 60, 20}), 0);
  }
}

// 4.95 has no exact float, so the text must be the shortest one that stands for the value, not its
// full decimal expansion; 1e+07 is shorter than 10000000.
TEST(TextTest, FigureIsWrittenShortest) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{5.0f, "5"}, {0.5f, "0.5"}, {4.95f, "4.95"}, {1e7f, "1e+07"}, {-2.0f, "-2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sandbox::Figure(c.value), c.text);
  }
}

}  // namespace
}  // namespace wpl::testing
