// The legend and the title strip: the legend stays in its box at the camera view's bottom left and
// lists only what the picture draws, each shot's number in its color and a density map's scale;
// the title names the run and the camera frame only when there is one.

#include "picture/legend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "canvas_probe.h"
#include "picture/density_map.h"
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

sandbox::LegendContent Everything() {
  sandbox::LegendContent c;
  c.reflecting = c.absorbing = c.explosions = c.live_heads = c.shooters = true;
  c.shots = {0};
  return c;
}

TEST(LegendTest, LegendStaysInItsBoxAtTheBottomLeft) {
  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawLegend(canvas, Everything());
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

TEST(LegendTest, LegendListsOnlyWhatIsDrawn) {
  sandbox::Scene scene;
  scene.geometry.push_back({});  // one reflecting plane, no absorbing surface
  scene.shots.resize(3);
  sandbox::RunPicture picture;
  picture.paths[5] = {{0, 0, 0}, {1, 0, 0}};
  picture.paths[6] = {{0, 0, 0}, {0, 0, 1}};
  picture.shot_of = {{5, 2}, {6, 0}};
  const sandbox::LegendContent lines = sandbox::LegendFor(scene, picture, Labels(), 0);
  EXPECT_TRUE(lines.reflecting);
  EXPECT_FALSE(lines.absorbing);
  EXPECT_EQ(lines.shots, (std::vector<int>{1, 3})) << "numbered from 1 in firing order";
  EXPECT_FALSE(lines.explosions);
  EXPECT_FALSE(lines.live_heads);
  EXPECT_FALSE(lines.shooters);
  const sandbox::LegendContent map = sandbox::LegendFor(scene, picture, Labels(), 40);
  EXPECT_EQ(map.shots, std::vector<int>{}) << "a density map draws no shot's color";
  EXPECT_EQ(map.density_most, 40u);

  // Fewer rows, a shorter box; nothing at all for nothing drawn.
  const sandbox::Box all = sandbox::LegendBox(Everything());
  const sandbox::Box two = sandbox::LegendBox(lines);
  EXPECT_NEAR(two.top - all.top, (6 - 3) * 15, 0.01f);  // edges, shots and origins of six rows
  Canvas empty(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawLegend(empty, {});
  EXPECT_EQ(ChangedBox(empty).Width(), 0);
}

TEST(LegendTest, ShotsAreKeyedByNumberInTheirColor) {
  sandbox::LegendContent c;
  c.shots = {1, 2, 3};
  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawLegend(canvas, c);
  const sandbox::Box box = sandbox::LegendBox(c);
  // Each number's brightest pixel takes its shot's hue: the numbers follow "shots" in order.
  for (int shot = 0; shot < 3; ++shot) {
    SCOPED_TRACE(shot);
    const sandbox::Rgba& want = sandbox::ShotColor(shot + 1);
    const int x0 = 10 + 40 + 14 * shot;
    sandbox::Rgba best{0, 0, 0, 0};
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y) {
      for (int x = x0; x < x0 + 10; ++x) {
        const sandbox::Rgba px = canvas.ColorAt(x, y);
        if (px.r + px.g + px.b > best.r + best.g + best.b) best = px;
      }
    }
    const float got_top = std::max({best.r, best.g, best.b});
    const float want_top = std::max({want.r, want.g, want.b});
    ASSERT_GT(got_top, 0.5f) << "no number drawn";
    EXPECT_NEAR(best.r / got_top, want.r / want_top, 0.08f);
    EXPECT_NEAR(best.g / got_top, want.g / want_top, 0.08f);
    EXPECT_NEAR(best.b / got_top, want.b / want_top, 0.08f);
  }
}

// A mark is listed only when a view shows one: explosions, beams alive and shot origins all
// outside the framing (a storm's explosions far beyond its room) are not.
TEST(LegendTest, LegendListsOnlyWhatAViewShows) {
  sandbox::Scene scene;
  sandbox::Shape box;
  box.kind = sandbox::ShapeKind::Box;
  box.a = {-5, 0, -5};
  box.b = {5, 4, 5};
  scene.geometry.push_back(box);
  const D3DXVECTOR3 inside{1, 1, 1}, outside{500, 1, 500};
  const struct {
    const char* what;
    D3DXVECTOR3 at;
    bool kill;
    bool listed;
  } cases[] = {
      {"all inside", inside, false, true},
      {"all outside", outside, false, false},
      {"outside, with a kill", outside, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::Scene s = scene;
    s.shooters.push_back({"g", inside});  // the framing takes the shooters in
    sandbox::Shot shot;
    shot.muzzle[12] = c.at.x;
    shot.muzzle[13] = c.at.y;
    shot.muzzle[14] = c.at.z;
    s.shots.push_back(shot);
    sandbox::RunPicture picture;
    picture.explosions.push_back({c.at, 40});
    picture.shot_of = {{9, 0}};
    picture.paths[9] = {c.at, inside};
    sandbox::PictureLabels labels = Labels();
    labels.live_heads = {c.at};
    if (c.kill) labels.kills.push_back({0, 20, 1});
    const sandbox::LegendContent got = sandbox::LegendFor(s, picture, labels, 0);
    EXPECT_EQ(got.explosions, c.listed);
    EXPECT_TRUE(got.shooters);
    EXPECT_EQ(got.live_heads, c.listed);
    EXPECT_EQ(got.origins, c.listed);
    EXPECT_EQ(got.kills, c.kill);
    EXPECT_EQ(got.shots, std::vector<int>{1}) << "a path that enters a view is drawn";
  }
}

// Twelve shots, twelve colors apart from one another; the thirteenth takes the first's again.
TEST(LegendTest, TwelveShotsHaveTwelveColors) {
  ASSERT_EQ(sandbox::kDistinctShots, 12);
  for (int a = 1; a <= 12; ++a) {
    for (int b = a + 1; b <= 12; ++b) {
      const sandbox::Rgba &x = sandbox::ShotColor(a), &y = sandbox::ShotColor(b);
      const float d =
          std::sqrt((x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) + (x.b - y.b) * (x.b - y.b));
      EXPECT_GT(d, 0.25f) << "shots " << a << " and " << b;
    }
  }
  EXPECT_EQ(&sandbox::ShotColor(13), &sandbox::ShotColor(1));
}

TEST(LegendTest, DensityScaleRunsFromOneBeamToTheMost) {
  sandbox::LegendContent c;
  c.density_most = 500;
  Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawLegend(canvas, c);
  const sandbox::Box box = sandbox::LegendBox(c);
  const int y = static_cast<int>(box.top) + 4 + 15 + 6;  // the ramp's row, below its heading
  const sandbox::Rgba cool = canvas.ColorAt(12, y);
  const sandbox::Rgba hot = canvas.ColorAt(10 + 97, y);
  const sandbox::Rgba want_cool = sandbox::DensityColor(1, 500);
  const sandbox::Rgba want_hot = sandbox::DensityColor(500, 500);
  EXPECT_NEAR(cool.b, want_cool.b, 0.1f);
  EXPECT_NEAR(hot.r, want_hot.r, 0.1f);
  EXPECT_NEAR(hot.g, want_hot.g, 0.1f);
  EXPECT_GT(hot.r + hot.g + hot.b, cool.r + cool.g + cool.b + 1.0f);
  // "1 to 500" is written after the ramp.
  EXPECT_GT(CountChanged(canvas, {10 + 106, y - 6, 10 + 170, y + 8}, kBlack), 20);
}

// What the title adds to a plain one (no camera frame, the module alone), as how far its text
// reaches past the plain title's end.
TEST(LegendTest, TitleNamesTheCameraFrameWhenThereIsOneAndTheSettingsAfterTheModule) {
  const auto drawn = [](const std::string& settings, int frame) {
    Canvas canvas(sandbox::kPictureWidth, sandbox::kPictureHeight, sandbox::kBackground);
    sandbox::PictureLabels labels = Labels();
    labels.module += settings;
    sandbox::DrawTitle(canvas, labels, frame);
    // The strip is the title's: nothing is drawn below it.
    EXPECT_EQ(
        CountChanged(canvas, {0, 21, sandbox::kPictureWidth, sandbox::kPictureHeight}, sandbox::kBackground),
        0);
    return TextEnd(canvas);
  };
  const int plain = drawn("", -1);
  EXPECT_GT(plain, 200);
  const struct {
    const char* what;
    std::string settings;
    int frame;
    int longer_by;  // at least, in pixels
  } cases[] = {
      {"'  |  camera frame 149' is written", "", 149, 100},
      {"' + damage=40' is written after the module", " + damage=40", -1, 60},
      {"both", " + damage=40", 149, 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(drawn(c.settings, c.frame), plain + c.longer_by);
  }
}

}  // namespace
}  // namespace wpl::testing
