#include "picture/legend.h"

#include <string>

#include "picture/layout.h"
#include "picture/palette.h"
#include "picture/text.h"

namespace sandbox {
namespace {

constexpr float kLegendRow = 15.0f;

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

}  // namespace

void DrawLegend(Canvas& canvas) {
  const float x = 10.0f;  // bottom left of the camera view
  float y = kPictureHeight - 98.0f;
  canvas.FillRect(x - 4, y - 4, x + 166, kPictureHeight - 4, kStrip);
  LegendLine(canvas, x, y, kReflecting, "reflecting edge");
  LegendLine(canvas, x, y, kAbsorbing, "absorbing edge");
  LegendLine(canvas, x, y, kShotColors[0], "beam path, by shot");
  LegendDot(canvas, x, y, kBlast, true, "explosion, by damage");
  LegendDot(canvas, x, y, kHead, false, "beam alive at end");
  LegendDot(canvas, x, y, kShooter, false, "shooter");
}

void DrawTitle(Canvas& canvas, const PictureLabels& labels, int camera_frame) {
  canvas.FillRect(0, 0, kPictureWidth, kTitleHeight, kStrip);
  std::string title = labels.scene + "  |  " + labels.module + "  |  seed " + std::to_string(labels.seed);
  if (camera_frame >= 0) title += "  |  camera frame " + std::to_string(camera_frame);
  title += "  |  " + std::to_string(labels.frames_run) + " frames, " +
           Figure(labels.time_per_frame * static_cast<float>(labels.frames_run)) + " s";
  DrawText(canvas, 6.0f, 3.0f, title, kLabelSize, kText);
}

}  // namespace sandbox
