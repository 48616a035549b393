// The picture explains itself: probes of its regions (title strip, legend, target labels and
// health bars in the top and the camera view, scale bar), not a golden image; and the same run
// gives the same bytes.

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "decoded_png.h"
#include "formats/builtin.h"
#include "formats/scene.h"
#include "picture/picture.h"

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
  options.run.png_path = dir_.File("run.png");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  const DecodedPng image = DecodePng(options.run.png_path);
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

// A part of the picture is drawn by the same drawing as the whole one: its pixels are the whole
// picture's there, on the camera view, the map panel, the title and the legend and across their
// borders.
TEST(PicturePartTest, PartHoldsTheWholePicturePixelsWhereItLies) {
  const sandbox::Scene scene = sandbox::ParseScene(sandbox::kBuiltinScene, "built-in");
  sandbox::RunPicture picture;
  picture.frame = 7;
  host::DrawCall beam{};
  beam.kind = host::DrawKind::Beam;
  beam.start = {0, 2, 0};
  beam.end = {6, 1, 3};
  beam.width = 0.3f;
  beam.color = 0xC0FF4020u;
  host::DrawCall glow = beam;
  glow.kind = host::DrawKind::Sprite;
  glow.width = 1.5f;
  picture.draws = {beam, glow};
  picture.paths[5] = {{0, 2, 0}, {6, 1, 3}, {2, 1, 8}};
  picture.explosions.push_back({{2, 1, 8}, 40});
  sandbox::PictureLabels labels;
  labels.scene = "built-in";
  labels.module = "laser";
  labels.seed = 12345;
  labels.frames_run = 8;
  labels.time_per_frame = 0.05f;
  labels.live_heads = {{2, 1, 8}};
  for (const sandbox::Target& target : scene.targets) labels.targets.push_back({target.name, 0, 60, 40, 1});
  const sandbox::Canvas whole = sandbox::DrawRunPicture(scene, picture, labels);

  const struct {
    int left, top, width, height;
  } parts[] = {
      {0, 0, 1120, 480},    // all of it
      {0, 0, 200, 30},      // the title strip
      {0, 370, 190, 110},   // the legend
      {600, 0, 100, 480},   // across the camera view's edge into the map panel
      {800, 300, 320, 80},  // the scale bar and the border of the two map views
      {1057, 433, 63, 47},  // the bottom right corner
  };
  for (const auto& at : parts) {
    SCOPED_TRACE(::testing::Message() << at.left << "," << at.top << " " << at.width << "x" << at.height);
    const sandbox::Canvas part =
        sandbox::DrawRunPicturePart(scene, picture, labels, at.left, at.top, at.width, at.height);
    int wrong = 0;
    for (int y = 0; y < at.height; ++y) {
      for (int x = 0; x < at.width; ++x) {
        const sandbox::Rgba a = part.ColorAt(x, y);
        const sandbox::Rgba b = whole.ColorAt(at.left + x, at.top + y);
        wrong += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// One shot out of an open scene along +x: the path ends in an arrow on the panel's right edge,
// in the shot's color.
TEST_F(PictureTest, PathLeavingTheFramingEndsInAnArrowAtTheEdge) {
  sandbox::Options options = BaseOptions();
  options.run.scene_path = dir_.File("open.json");
  WriteFileBytes(options.run.scene_path, R"({"frames": 60,
    "geometry": [{"type": "box", "min": [-3, 0, -3], "max": [3, 1, 3]}],
    "shooters": [{"name": "g", "position": [0, 2, 0]}],
    "shots": [{"frame": 0, "shooter": "g", "direction": [1, 0, 0]}]})");
  options.run.module_path = ExamplePath("laser.txt");
  options.run.png_path = dir_.File("open.png");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  const DecodedPng image = DecodePng(options.run.png_path);
  const auto blue = [](int r, int, int b) { return b > 200 && r < 130; };
  // The scene is framed about its middle: the shot crosses the top view's right edge at its mid
  // height (170 of its 340 rows).
  EXPECT_GE(image.Count(1105, 155, 1120, 185, blue), 6);
  EXPECT_EQ(image.Count(640, 155, 660, 185, blue), 0) << "nothing left the other way";
}

// The kill story of the built-in room, with damage high enough for shot 3 to destroy the crate
// in frame 43 and without: a cross on the crate in both views, shot 3's path solid over the
// others, the title naming the kill; each shot's origin and the top view's caption either way.
TEST_F(PictureTest, KillStoryIsDrawn) {
  DecodedPng images[2];  // without the kill, with it
  for (int kill = 0; kill < 2; ++kill) {
    sandbox::Options options = BaseOptions();
    if (kill == 1) options.run.settings = {"damage=40"};
    options.run.png_path = dir_.File("story" + std::to_string(kill) + ".png");
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    images[kill] = DecodePng(options.run.png_path);
    ASSERT_EQ(images[kill].width, 1120u);
  }
  const auto white = [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; };
  const auto shot3 = [](int r, int g, int b) {
    return std::abs(r - 199) < 8 && std::abs(g - 127) < 8 && b > 245;
  };
  const auto shot1 = [](int r, int g, int b) {
    return std::abs(r - 89) < 8 && std::abs(g - 165) < 8 && b > 245;
  };
  const auto shot6 = [](int r, int g, int b) { return r > 230 && g > 225 && b < 90; };
  const struct {
    const char* what;
    unsigned x0, y0, x1, y1;
    bool (*test)(int, int, int);
    int without_kill_at_most, with_kill_at_least;
  } probes[] = {
      {"cross on the crate, top view", 925, 78, 945, 98, white, 2, 12},
      {"cross on the crate, side view", 947, 439, 967, 459, white, 2, 12},
      {"killing shot's path solid", 641, 21, 1120, 340, shot3, 120, 600},
      {"title names the first kill", 880, 0, 1120, 20, Light, 10, 80},
  };
  for (const auto& probe : probes) {
    SCOPED_TRACE(probe.what);
    EXPECT_LE(images[0].Count(probe.x0, probe.y0, probe.x1, probe.y1, probe.test),
              probe.without_kill_at_most);
    EXPECT_GE(images[1].Count(probe.x0, probe.y0, probe.x1, probe.y1, probe.test), probe.with_kill_at_least);
  }
  const struct {
    const char* what;
    unsigned x0, y0, x1, y1;
    bool (*test)(int, int, int);
    int at_least;
  } always[] = {
      {"top view's caption", 646, 24, 800, 38, Light, 60},
      {"shot 1's origin above the shooter", 876, 268, 885, 278, shot1, 8},
      {"shot 6's origin, its own muzzle", 950, 230, 975, 255, shot6, 8},
  };
  for (const DecodedPng& image : images) {
    for (const auto& probe : always) {
      SCOPED_TRACE(probe.what);
      EXPECT_GE(image.Count(probe.x0, probe.y0, probe.x1, probe.y1, probe.test), probe.at_least);
    }
  }
}

TEST_F(PictureTest, SameRunSameBytes) {
  std::string bytes[2];
  for (int i = 0; i < 2; ++i) {
    sandbox::Options options = BaseOptions();
    options.run.png_path = dir_.File("run" + std::to_string(i) + ".png");
    ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
    bytes[i] = ReadFileBytes(options.run.png_path);
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_TRUE(bytes[0] == bytes[1]);
}

}  // namespace
}  // namespace wpl::testing
