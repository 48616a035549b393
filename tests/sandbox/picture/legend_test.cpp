// The legend and the title strip: the legend stays in its box at the camera view's bottom left;
// the title names the run and the camera frame only when there is one.

#include "picture/legend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_probe.h"
#include "picture/layout.h"
#include "picture/palette.h"

namespace wpl::testing {
namespace {

using sandbox::Canvas;

sandbox::PictureLabels Labels() {
  sandbox::PictureLabels labels;
  labels.scene = "room.json";
  labels.module = "laser.txt";
  labels.seed = 7;
  labels.frames_run = 150;
  labels.time_per_frame = 0.033f;
  return labels;
}

// The rightmost column of the title's text.
int TextEnd(const Canvas& canvas) {
  int end = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (canvas.ColorAt(x, y).r > 0.5f) end = std::max(end, x);
    }
  }
  return end;
}

TEST(LegendTest, LegendStaysInItsBoxAtTheBottomLeft) {
  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawLegend(canvas);
  const PixelBox box = ChangedBox(canvas);
  EXPECT_GE(box.x0, 0);
  EXPECT_LE(box.x1, 200);
  EXPECT_GE(box.y0, sandbox::kPictureHeight - 110);
  EXPECT_LE(box.y1, sandbox::kPictureHeight);
  // Each of the six rows shows its mark in the key's column and its text beside it.
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    const int top = sandbox::kPictureHeight - 98 + 15 * row;
    EXPECT_GT(CountChanged(canvas, {10, top + 2, 26, top + 13}, kBlack), 6) << "mark";
  }
}

TEST(LegendTest, TitleNamesTheCameraFrameOnlyWhenThereIsOne) {
  Canvas with(sandbox::kPictureWidth, sandbox::kPictureHeight, sandbox::kBackground);
  Canvas without(sandbox::kPictureWidth, sandbox::kPictureHeight, sandbox::kBackground);
  sandbox::DrawTitle(with, Labels(), 149);
  sandbox::DrawTitle(without, Labels(), -1);
  const auto text_end = TextEnd;
  EXPECT_GT(text_end(with), text_end(without) + 100) << "'  |  camera frame 149' is written";
  EXPECT_GT(text_end(without), 200);
  // The strip is the title's: nothing is drawn below it.
  EXPECT_EQ(
      CountChanged(with, {0, 21, sandbox::kPictureWidth, sandbox::kPictureHeight}, sandbox::kBackground), 0);
}

TEST(LegendTest, TitleNamesTheSettingsAfterTheModule) {
  Canvas plain(sandbox::kPictureWidth, sandbox::kPictureHeight, sandbox::kBackground);
  Canvas set(sandbox::kPictureWidth, sandbox::kPictureHeight, sandbox::kBackground);
  sandbox::PictureLabels labels = Labels();
  sandbox::DrawTitle(plain, labels, 149);
  labels.module += " + damage=40";
  sandbox::DrawTitle(set, labels, 149);
  EXPECT_GT(TextEnd(set), TextEnd(plain) + 60) << "' + damage=40' is written";
}

}  // namespace
}  // namespace wpl::testing
