/*
 * Draws the legend at the bottom left of the camera view and the title strip across the top.
 * LegendFor decides from the scene and the picture which entries apply, Rows turns them into a
 * height, and LegendBox grows the box upwards from a fixed bottom edge. DrawLegend then fills that
 * box from the top, each helper moving y down past the rows it used. The box depends on the
 * content alone, so it can be known before anything is drawn. The row count and the drawing must
 * therefore stay in step.
 */
#include "picture/legend.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "picture/density_map.h"
#include "picture/layout.h"
#include "picture/map_view.h"
#include "picture/palette.h"
#include "picture/text.h"
#include "run/shot_tally.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

constexpr float kLegendRow = 15.0f;
constexpr float kLegendLeft = 10.0f;  // bottom left of the camera view
constexpr float kLegendWidth = 170.0f;
constexpr float kNumbersWidth = 130.0f;  // a row of shot numbers wraps past it
constexpr float kScaleWidth = 100.0f;
constexpr std::uint8_t kAbsorbingFlag = 0x04;

// y is the top of the row and is passed by reference: on return it stands at the next row, where
// the following helper starts.
void LegendLine(Canvas& canvas, float x, float& y, const Rgba& c, const char* text) {
  canvas.Segment(x, y + 7, x + 16, y + 7, 2.0f, c);
  DrawText(canvas, x + 22, y, text, kLabelSize, kText);
  y += kLegendRow;
}

void LegendDot(Canvas& canvas, float x, float& y, const Rgba& c, bool soft, const char* text) {
  canvas.Disc(x + 8, y + 7, soft ? 5.0f : 3.0f, c, soft);
  DrawText(canvas, x + 22, y, text, kLabelSize, kText);
  y += kLegendRow;
}

// Rows the shot numbers take after the word "shots", wrapped at kNumbersWidth.
int ShotRows(const std::vector<int>& shots) {
  float x = 0.0f;
  int rows = shots.empty() ? 0 : 1;
  for (const int shot : shots) {
    const float w = TextWidth(std::to_string(shot), kLabelSize) + 6.0f;
    // Must wrap exactly as LegendShots does, or the box height is wrong. With numbers 40 wide,
    // three reach 120 and the fourth would reach 160, past 130, so four take two rows. The test on
    // x keeps a number wider than the limit from leaving an empty row before it.
    if (x + w > kNumbersWidth && x > 0.0f) {
      ++rows;
      x = 0.0f;
    }
    x += w;
  }
  return rows;
}

// Each shot's number in its paths' color.
void LegendShots(Canvas& canvas, float x, float& y, const std::vector<int>& shots) {
  DrawText(canvas, x, y, "shots", kLabelSize, kText);
  float at = 0.0f;
  for (const int shot : shots) {
    const std::string number = std::to_string(shot);
    const float w = TextWidth(number, kLabelSize) + 6.0f;
    if (at + w > kNumbersWidth && at > 0.0f) {
      y += kLegendRow;
      at = 0.0f;
    }
    const Rgba& c = ShotColor(shot);
    // Wrapped rows keep the indent of 40 that leaves room for the word. The alpha is set to 1 so
    // that a number is opaque whatever alpha its path color has.
    DrawText(canvas, x + 40 + at, y, number, kLabelSize, Rgba{c.r, c.g, c.b, 1.0f});
    at += w;
  }
  y += kLegendRow;
}

// The density map's ramp from one beam a pixel to the most, with both ends written.
void LegendScale(Canvas& canvas, float x, float& y, std::uint32_t most) {
  DrawText(canvas, x, y, "beams per pixel", kLabelSize, kText);
  y += kLegendRow;
  for (int i = 0; i < static_cast<int>(kScaleWidth); ++i) {
    // Divides by the width less one so that the last column reaches t = 1 and the full count. The
    // count is most to the power t: with most at 100 the bar runs from 1 through about 10 in the
    // middle to 100.
    const double t = static_cast<double>(i) / (kScaleWidth - 1.0f);
    // exp and log in double: the C libraries' float versions differ in the last bit.
    const auto count =
        static_cast<std::uint32_t>(std::lround(std::exp(t * std::log(static_cast<double>(most)))));
    const Rgba c = DensityColor(std::max(count, 1u), most);
    canvas.FillRect(x + static_cast<float>(i), y + 2, x + static_cast<float>(i) + 1, y + 11,
                    Rgba{c.r, c.g, c.b, 1.0f});
  }
  DrawText(canvas, x + kScaleWidth + 6, y, "1 to " + std::to_string(most), kLabelSize, kText);
  y += kLegendRow;
}

// Has to agree with what DrawLegend draws: a new entry needs its row here too. The density scale
// takes two, its caption and its ramp.
int Rows(const LegendContent& c) {
  return (c.reflecting ? 1 : 0) + (c.absorbing ? 1 : 0) + ShotRows(c.shots) + (c.density_most > 0 ? 2 : 0) +
         (c.explosions ? 1 : 0) + (c.live_heads ? 1 : 0) + (c.shooters ? 1 : 0) + (c.origins ? 1 : 0) +
         (c.kills ? 1 : 0);
}

void LegendOrigin(Canvas& canvas, float x, float& y) {
  canvas.FillRect(x + 5, y + 4, x + 11, y + 10, kText);
  DrawText(canvas, x + 22, y, "shot origin", kLabelSize, kText);
  y += kLegendRow;
}

void LegendKill(Canvas& canvas, float x, float& y) {
  canvas.Segment(x + 4, y + 3, x + 12, y + 11, 2.0f, kKill);
  canvas.Segment(x + 4, y + 11, x + 12, y + 3, 2.0f, kKill);
  DrawText(canvas, x + 22, y, "kill (its shot drawn on top)", kLabelSize, kText);
  y += kLegendRow;
}

// Some point of these lies within the top or the side view.
template <typename Points, typename PointOf>
bool Shown(const Scene& scene, const Points& points, PointOf point_of) {
  // Tests against the same two map views, so something that lies outside both gets no legend row.
  // An empty list gives false.
  const MapView top(kTopView, scene), side(kSideView, scene);
  return std::any_of(std::begin(points), std::end(points),
                     [&](const auto& p) { return top.Shows(point_of(p)) || side.Shows(point_of(p)); });
}

}  // namespace

LegendContent LegendFor(const Scene& scene, const RunPicture& picture, const PictureLabels& labels,
                        std::uint32_t density_most) {
  LegendContent c;
  // The conditional picks which of the two flags to set, so a scene with both kinds of surface
  // gets both rows. A shape without the absorbing bit counts as reflecting.
  for (const Shape& s : scene.geometry) {
    ((s.surface_flags & kAbsorbingFlag) != 0 ? c.absorbing : c.reflecting) = true;
  }
  c.density_most = density_most;
  // With a density map the paths have no colors by shot, so the shot numbers and origins are left
  // out.
  if (density_most == 0) {
    const std::vector<int> numbers = FiringNumbers(scene);
    std::set<int> shots;
    for (const auto& [id, path] : picture.paths) {
      // A path of one point has no segment to draw. The set sorts the numbers and merges the paths
      // that share a shot.
      if (path.size() > 1) shots.insert(ShotNumberOf(picture, numbers, id));
    }
    // Number 0 is not listed as a shot; DrawTitle likewise names a shot only when its number is
    // above 0.
    shots.erase(0);
    c.shots.assign(shots.begin(), shots.end());
    c.origins = Shown(scene, ShotOrigins(scene, picture), [](const auto& origin) { return origin.second; });
  }
  c.explosions = Shown(scene, picture.explosions, [](const ExplosionMark& e) { return e.point; });
  c.live_heads = Shown(scene, labels.live_heads, [](const D3DXVECTOR3& p) { return p; });
  c.shooters = Shown(scene, scene.shooters, [](const Shooter& s) { return s.position; });
  c.kills = !labels.kills.empty();
  return c;
}

Box LegendBox(const LegendContent& content) {
  // Three rows give 480 - 8 - 45 = 427 for the first row and a box from 423 to 476, which leaves a
  // margin of 4 above and below the rows.
  const float top = kPictureHeight - 8.0f - kLegendRow * static_cast<float>(Rows(content));
  return {kLegendLeft - 4, top - 4, kLegendLeft + kLegendWidth - 4, kPictureHeight - 4.0f};
}

void DrawLegend(Canvas& canvas, const LegendContent& content) {
  // Without this an empty legend would still paint a strip 8 pixels high, the two margins.
  if (Rows(content) == 0) return;
  const Box box = LegendBox(content);
  const float x = kLegendLeft;
  float y = box.top + 4;
  canvas.FillRect(box.left, box.top, box.right, box.bottom, kStrip);
  if (content.reflecting) LegendLine(canvas, x, y, kReflecting, "reflecting edge");
  if (content.absorbing) LegendLine(canvas, x, y, kAbsorbing, "absorbing edge");
  if (!content.shots.empty()) LegendShots(canvas, x, y, content.shots);
  if (content.density_most > 0) LegendScale(canvas, x, y, content.density_most);
  if (content.explosions) LegendDot(canvas, x, y, kBlast, true, "explosion, by damage");
  if (content.live_heads) LegendDot(canvas, x, y, kHead, false, "beam alive at end");
  if (content.shooters) LegendDot(canvas, x, y, kShooter, false, "shooter");
  if (content.origins) LegendOrigin(canvas, x, y);
  if (content.kills) LegendKill(canvas, x, y);
}

void DrawTitle(Canvas& canvas, const PictureLabels& labels, int camera_frame) {
  canvas.FillRect(0, 0, kPictureWidth, kTitleHeight, kStrip);
  std::string title = labels.scene + "  |  " + labels.module + "  |  seed " + std::to_string(labels.seed) +
                      "  |  " + std::to_string(labels.frames_run) + " frames, " +
                      Figure(labels.time_per_frame * static_cast<float>(labels.frames_run)) + " s";
  // The front entry is shown as the first kill, so labels.kills has to be in order of time.
  const PictureKill* first = labels.kills.empty() ? nullptr : &labels.kills.front();
  if (first != nullptr) {
    // A target index past the list gives an empty name instead of a read beyond its end.
    const std::string name =
        first->target < labels.targets.size() ? TargetLabel(labels.targets[first->target]) : "";
    title += "  |  first kill: " + name + " at " + KillTime(*first, labels.time_per_frame);
    if (first->shot > 0) title += " by shot " + std::to_string(first->shot);
  }
  if (camera_frame >= 0) {
    // When the picture shows the frame of the first kill, the frame number joins that part with a
    // comma; otherwise it gets a part of its own. A negative camera_frame leaves it out.
    title += first != nullptr && first->frame == camera_frame ? ", camera frame " : "  |  camera frame ";
    title += std::to_string(camera_frame);
  }
  // A title too long for the strip (long file names) is written smaller.
  const float size =
      std::clamp((kPictureWidth - 12.0f) / TextWidth(title, kLabelSize) * kLabelSize, 8.0f, kLabelSize);
  // A smaller title is moved down by half the difference to stay centered: one 1330 pixels wide at
  // size 12 is written at about 10, 1 pixel lower. The size stops at 8, however long the title is.
  DrawText(canvas, 6.0f, 3.0f + (kLabelSize - size) * 0.5f, title, size, kText);
}

}  // namespace sandbox
