// The picture explains itself: probes of its regions (title strip, legend, target labels and
// health bars in the top and the camera view, scale bar), not a golden image; and the same run
// gives the same bytes.

#include <gtest/gtest.h>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "decoded_png.h"

namespace wpl::testing {
namespace {

bool Light(int r, int g, int b) {
  return r > 170 && g > 170 && b > 170;
}
bool Green(int r, int g, int b) {
  return g > 150 && r < 130 && b < 130;
}
bool Red(int r, int g, int b) {
  return r > 150 && g < 80 && b < 80;
}

class PictureTest : public SandboxTest {};

TEST_F(PictureTest, TitleLegendLabelsAndScaleBarAreDrawn) {
  sandbox::Options options = BaseOptions();
  options.png_path = dir_.File("run.png");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  const DecodedPng image = DecodePng(options.png_path);
  ASSERT_EQ(image.width, 1120u);
  ASSERT_EQ(image.height, 480u);

  const struct {
    const char* what;
    unsigned x0, y0, x1, y1;
    bool (*test)(int, int, int);
    int at_least;
  } probes[] = {
      {"title text", 0, 0, 1120, 20, Light, 400},
      {"legend text", 6, 378, 180, 476, Light, 300},
      {"scale bar", 1000, 322, 1110, 330, Light, 80},
      {"side view's title", 646, 344, 810, 358, Light, 80},
      // Beside each target in the top view (the scene fixes the framing): name over health bar;
      // the crate's label sits to its right, clear of the explosions' glows above it.
      {"crate's name", 948, 72, 995, 87, Light, 20},
      {"mirror's name", 842, 44, 890, 58, Light, 20},
      {"health left", 800, 50, 1000, 100, Green, 60},
      {"crate's health lost", 948, 86, 995, 95, Red, 60},
      // The camera view names its targets too, with their health in the frame it shows.
      {"camera view: crate's name", 384, 145, 425, 159, Light, 20},
      {"camera view: mirror's name", 255, 97, 302, 111, Light, 20},
      {"camera view: health left", 250, 105, 430, 170, Green, 40},
  };
  for (const auto& probe : probes) {
    SCOPED_TRACE(probe.what);
    EXPECT_GE(image.Count(probe.x0, probe.y0, probe.x1, probe.y1, probe.test), probe.at_least);
  }
  // Text is antialiased: its strokes have edge pixels between the strip and full white.
  EXPECT_GT(image.Count(0, 0, 1120, 20, [](int r, int, int) { return r > 40 && r < 150; }), 100);
  // Outside the title strip and the legend the camera view has no text.
  EXPECT_LT(image.Count(0, 21, 640, 60, Light), 10);
}

// One shot out of an open scene along +x: the path ends in an arrow on the panel's right edge,
// in the shot's color.
TEST_F(PictureTest, PathLeavingTheFramingEndsInAnArrowAtTheEdge) {
  sandbox::Options options = BaseOptions();
  options.scene_path = dir_.File("open.json");
  WriteFileBytes(options.scene_path, R"({"frames": 60,
    "geometry": [{"type": "box", "min": [-3, 0, -3], "max": [3, 1, 3]}],
    "shooters": [{"name": "g", "position": [0, 2, 0]}],
    "shots": [{"frame": 0, "shooter": "g", "direction": [1, 0, 0]}]})");
  options.module_path = ExamplePath("laser.txt");
  options.png_path = dir_.File("open.png");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  const DecodedPng image = DecodePng(options.png_path);
  const auto blue = [](int r, int, int b) { return b > 200 && r < 130; };
  // The scene is framed about its middle: the shot crosses the top view's right edge at its mid
  // height (170 of its 340 rows).
  EXPECT_GE(image.Count(1105, 155, 1120, 185, blue), 6);
  EXPECT_EQ(image.Count(640, 155, 660, 185, blue), 0) << "nothing left the other way";
}

TEST_F(PictureTest, SameRunSameBytes) {
  std::string bytes[2];
  for (int i = 0; i < 2; ++i) {
    sandbox::Options options = BaseOptions();
    options.png_path = dir_.File("run" + std::to_string(i) + ".png");
    ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
    bytes[i] = ReadFileBytes(options.png_path);
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_TRUE(bytes[0] == bytes[1]);
}

}  // namespace
}  // namespace wpl::testing
