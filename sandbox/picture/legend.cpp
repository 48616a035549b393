/*
 * Works out which marks a run's picture contains, then draws a key with a row or more for each
 * kind and a title strip. LegendFor fills a LegendContent, from which LegendBox derives the key's
 * area and DrawLegend paints it. The row helpers share one y by reference, and each leaves it at
 * the start of the next free row. The box height comes from Rows, so the counting there has to
 * match what the helpers really use.
 */
#include "picture/legend.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "picture/density_map.h"
#include "picture/layout.h"
#include "picture/palette.h"
#include "picture/text.h"

namespace sandbox {
namespace {

// Both the step of y after a row and the height Rows is multiplied by in LegendBox.
constexpr float kLegendRow = 15.0f;
constexpr float kLegendLeft = 10.0f;  // bottom left of the camera view
constexpr float kLegendWidth = 170.0f;
constexpr float kNumbersWidth = 130.0f;  // a row of shot numbers wraps past it
constexpr float kScaleWidth = 100.0f;
constexpr std::uint8_t kAbsorbingFlag = 0x04;

// The sample line and the text share a row: the line runs 16 pixels at y + 7, about the row's
// middle, and the text starts 6 pixels after it.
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
  // Must wrap exactly as LegendShots does, or the background strip will not fit the rows. If each
  // number takes 30 pixels with its gap, four fill 120 and the fifth would reach 150, past 130, so
  // it opens a second row.
  float x = 0.0f;
  int rows = shots.empty() ? 0 : 1;
  for (const int shot : shots) {
    const float w = TextWidth(std::to_string(shot + 1), kLabelSize) + 6.0f;
    // The test on x keeps a number wider than the limit from leaving an empty row before it.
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
    const std::string number = std::to_string(shot + 1);
    const float w = TextWidth(number, kLabelSize) + 6.0f;
    if (at + w > kNumbersWidth && at > 0.0f) {
      y += kLegendRow;
      at = 0.0f;
    }
    // Shots beyond the end of the color table start again from its first color. Alpha is set to 1
    // below so that the digits stay solid.
    const Rgba& c = kShotColors[static_cast<std::size_t>(shot) % std::size(kShotColors)];
    DrawText(canvas, x + 40 + at, y, number, kLabelSize, Rgba{c.r, c.g, c.b, 1.0f});
    at += w;
  }
  // Wrapping moved y to the last row of numbers; this step leaves that row.
  y += kLegendRow;
}

// The density map's ramp from one beam a pixel to the most, with both ends written.
void LegendScale(Canvas& canvas, float x, float& y, std::uint32_t most) {
  DrawText(canvas, x, y, "beams per pixel", kLabelSize, kText);
  y += kLegendRow;
  for (int i = 0; i < static_cast<int>(kScaleWidth); ++i) {
    // Needs most to be at least 1, which DrawLegend checks. The count is most to the power t, so
    // equal steps along the bar are equal ratios: with most = 10000 it runs from 1 at the left to
    // 10000 at the right and passes 100 at the middle.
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

// Keep in step with DrawLegend. The density scale takes two rows, its heading and its ramp.
// Reflecting edges, shots wrapped onto two rows and shooters make 1 + 2 + 1 = 4.
int Rows(const LegendContent& c) {
  return (c.reflecting ? 1 : 0) + (c.absorbing ? 1 : 0) + ShotRows(c.shots) + (c.density_most > 0 ? 2 : 0) +
         (c.explosions ? 1 : 0) + (c.live_heads ? 1 : 0) + (c.shooters ? 1 : 0);
}

}  // namespace

LegendContent LegendFor(const Scene& scene, const RunPicture& picture, const PictureLabels& labels,
                        std::uint32_t density_most) {
  LegendContent c;
  // One shape is enough to turn its row on, and a shape without the absorbing bit counts as
  // reflecting.
  for (const Shape& s : scene.geometry) {
    ((s.surface_flags & kAbsorbingFlag) != 0 ? c.absorbing : c.reflecting) = true;
  }
  c.density_most = density_most;
  // A density map replaces the lines, so no shot colors are left to explain.
  if (density_most == 0) {
    std::set<int> shots;
    for (const auto& [id, path] : picture.paths) {
      const auto shot = picture.shot_of.find(id);
      // A path of one point draws no line and is left out. A beam with no entry in shot_of counts
      // as shot 0. The set drops duplicates and keeps the numbers ascending.
      if (path.size() > 1) shots.insert(shot == picture.shot_of.end() ? 0 : shot->second);
    }
    c.shots.assign(shots.begin(), shots.end());
  }
  c.explosions = !picture.explosions.empty();
  c.live_heads = !labels.live_heads.empty();
  c.shooters = !scene.shooters.empty();
  return c;
}

// Grows upward from a fixed bottom edge: four rows take 60 pixels, so the text starts at 480 - 8 -
// 60 = 412 and the box, with its margin of 4, spans 408 to 476.
Box LegendBox(const LegendContent& content) {
  const float top = kPictureHeight - 8.0f - kLegendRow * static_cast<float>(Rows(content));
  return {kLegendLeft - 4, top - 4, kLegendLeft + kLegendWidth - 4, kPictureHeight - 4.0f};
}

void DrawLegend(Canvas& canvas, const LegendContent& content) {
  // LegendBox still returns a box 8 pixels high when there are no rows, so the empty case is
  // stopped here.
  if (Rows(content) == 0) return;
  const Box box = LegendBox(content);
  const float x = kLegendLeft;
  // Takes off the margin LegendBox added; from here the calls below run top to bottom in the order
  // they are written.
  float y = box.top + 4;
  canvas.FillRect(box.left, box.top, box.right, box.bottom, kStrip);
  if (content.reflecting) LegendLine(canvas, x, y, kReflecting, "reflecting edge");
  if (content.absorbing) LegendLine(canvas, x, y, kAbsorbing, "absorbing edge");
  if (!content.shots.empty()) LegendShots(canvas, x, y, content.shots);
  if (content.density_most > 0) LegendScale(canvas, x, y, content.density_most);
  if (content.explosions) LegendDot(canvas, x, y, kBlast, true, "explosion, by damage");
  if (content.live_heads) LegendDot(canvas, x, y, kHead, false, "beam alive at end");
  if (content.shooters) LegendDot(canvas, x, y, kShooter, false, "shooter");
}

void DrawTitle(Canvas& canvas, const PictureLabels& labels, int camera_frame) {
  canvas.FillRect(0, 0, kPictureWidth, kTitleHeight, kStrip);
  std::string title = labels.scene + "  |  " + labels.module + "  |  seed " + std::to_string(labels.seed);
  if (camera_frame >= 0) title += "  |  camera frame " + std::to_string(camera_frame);
  // The time is the simulated span, frames times the length of one: 200 frames of 0.05 s come to
  // 10 s.
  title += "  |  " + std::to_string(labels.frames_run) + " frames, " +
           Figure(labels.time_per_frame * static_cast<float>(labels.frames_run)) + " s";
  DrawText(canvas, 6.0f, 3.0f, title, kLabelSize, kText);
}

}  // namespace sandbox
