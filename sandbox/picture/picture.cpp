/*
 * Composes one run's picture, or two side by side, by calling the view, label and legend drawers
 * in a fixed order. All the drawing goes through DrawPicture, which first counts the density of
 * both map views and builds the legend, then draws the camera view, map panel, legend and title.
 * Origin and clip are state left on the canvas, so whatever draws next has to set them again.
 */
#include "picture/picture.h"

#include <algorithm>
#include <sstream>

#include "picture/camera_view.h"
#include "picture/density_map.h"
#include "picture/layout.h"
#include "picture/legend.h"
#include "picture/map_labels.h"
#include "picture/map_view.h"
#include "picture/palette.h"
#include "picture/raster.h"
#include "records/game_clock.h"

namespace sandbox {
namespace {

constexpr Rgba kCompareDivider{0.8f, 0.8f, 0.85f, 1.0f};

// The density map's counts of both views, when the map is drawn, on one scale.
struct PanelDensity {
  DensityCounts top, side;
  // 0 means no density map is drawn; a drawn map has at least 1.
  std::uint32_t most = 0;
};

PanelDensity CountPanelDensity(const Scene& scene, const RunPicture& picture) {
  PanelDensity d;
  if (!NeedsDensityMap(picture)) return d;
  // The views are built from the same constants and scene as in DrawMapPanel, so the counts fit
  // the views they are drawn in.
  d.top = CountDensity(MapView(kTopView, scene), picture);
  d.side = CountDensity(MapView(kSideView, scene), picture);
  // The floor of 1 keeps a map without counts apart from no map: views with 3 and 7 share 7, two
  // empty ones give 1.
  d.most = std::max({d.top.most, d.side.most, 1u});
  return d;
}

// The map panel: the top view with its labels, the side view below it. Later marks blend over
// earlier ones, so the order is part of the picture.
void DrawMapPanel(Canvas& canvas, const Scene& scene, const RunPicture& picture, const PictureLabels& labels,
                  const PanelDensity& density) {
  const bool map = density.most > 0;
  canvas.FillRect(kCameraWidth, 0, kCameraWidth + 1, kPictureHeight, kDivider);
  const MapView top(kTopView, scene);
  DrawMapView(canvas, top, scene, picture, map ? &density.top : nullptr, density.most, labels.kills);
  DrawLiveHeads(canvas, top, labels.live_heads);
  DrawScaleBar(canvas, top);
  DrawTargetLabels(canvas, top, scene, labels.targets, picture.explosions, labels.kills,
                   labels.time_per_frame);
  canvas.FillRect(kCameraWidth, kTopViewHeight, kPictureWidth, kTopViewHeight + 1, kDivider);
  const MapView side(kSideView, scene);
  DrawMapView(canvas, side, scene, picture, map ? &density.side : nullptr, density.most, labels.kills);
}

// One run's picture with its left edge at column left; each part drawn only within its columns.
void DrawPicture(Canvas& canvas, int left, const Scene& scene, const RunPicture& picture,
                 const PictureLabels& labels) {
  const PanelDensity density = CountPanelDensity(scene, picture);
  // The legend is built before any drawing because the camera view is given its box, though the
  // legend itself is drawn over the finished views.
  const LegendContent legend = LegendFor(scene, picture, labels, density.most);
  canvas.SetOrigin(left);
  // The origin does not move the clip, so the clip's columns have to add left themselves.
  canvas.SetClip(left, left + kCameraWidth);
  DrawCameraView(canvas, scene, picture, labels.targets, {LegendBox(legend)});
  canvas.SetClip(left + kCameraWidth, left + kPictureWidth);
  DrawMapPanel(canvas, scene, picture, labels, density);
  // Widened to both panels again, or the legend and title would be cut to the map panel's columns.
  canvas.SetClip(left, left + kPictureWidth);
  DrawLegend(canvas, legend);
  DrawTitle(canvas, labels, picture.frame);
}

}  // namespace

std::string KillTime(const PictureKill& kill, float time_per_frame) {
  std::ostringstream text;  // as the summary writes a kill's time
  text << FrameSeconds(kill.frame, time_per_frame) << " s";
  return text.str();
}

Canvas DrawRunPicture(const Scene& scene, const RunPicture& picture, const PictureLabels& labels) {
  Canvas canvas(kPictureWidth, kPictureHeight, kBackground);
  DrawPicture(canvas, 0, scene, picture, labels);
  return canvas;
}

Canvas DrawRunPicturePart(const Scene& scene, const RunPicture& picture, const PictureLabels& labels,
                          int left, int top, int width, int height) {
  Canvas canvas = Canvas::Part(left, top, width, height, kBackground);
  // Column 0 is the whole picture's left edge, not the part's: the canvas takes the picture's
  // coordinates and drops what falls outside.
  DrawPicture(canvas, 0, scene, picture, labels);
  return canvas;
}

bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  const PictureLabels& labels, std::string& error) {
  return DrawRunPicture(scene, picture, labels).WritePng(path, error);
}

bool WriteComparePicture(const std::string& path, const Scene& scene, const RunPicture& a,
                         const PictureLabels& a_labels, const RunPicture& b, const PictureLabels& b_labels,
                         std::string& error) {
  Canvas canvas(2 * kPictureWidth, kPictureHeight, kBackground);
  DrawPicture(canvas, 0, scene, a, a_labels);
  DrawPicture(canvas, kPictureWidth, scene, b, b_labels);
  // The second picture left the origin at its own left edge and the clip on its half; without both
  // resets the divider would land at the far right instead of across the seam.
  canvas.SetOrigin(0);
  canvas.SetClip(0, 2 * kPictureWidth);
  canvas.FillRect(kPictureWidth - 1, 0, kPictureWidth + 2, kPictureHeight, kCompareDivider);
  return canvas.WritePng(path, error);
}

}  // namespace sandbox
