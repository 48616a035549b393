#include "picture/picture.h"

#include "picture/camera_view.h"
#include "picture/layout.h"
#include "picture/legend.h"
#include "picture/map_labels.h"
#include "picture/map_view.h"
#include "picture/palette.h"
#include "picture/raster.h"

namespace sandbox {
namespace {

constexpr Rgba kCompareDivider{0.8f, 0.8f, 0.85f, 1.0f};

// The map panel: the top view with its labels, the side view below it. Later marks blend over
// earlier ones, so the order is part of the picture.
void DrawMapPanel(Canvas& canvas, const Scene& scene, const RunPicture& picture,
                  const PictureLabels& labels) {
  canvas.FillRect(kCameraWidth, 0, kCameraWidth + 1, kPictureHeight, kDivider);
  const MapView top(kTopView, scene);
  DrawMapView(canvas, top, scene, picture);
  DrawLiveHeads(canvas, top, labels.live_heads);
  DrawTargetLabels(canvas, top, scene, labels.targets);
  DrawScaleBar(canvas, top);
  canvas.FillRect(kCameraWidth, kTopViewHeight, kPictureWidth, kTopViewHeight + 1, kDivider);
  const MapView side(kSideView, scene);
  DrawMapView(canvas, side, scene, picture);
}

// One run's picture with its left edge at column left; each part drawn only within its columns.
void DrawPicture(Canvas& canvas, int left, const Scene& scene, const RunPicture& picture,
                 const PictureLabels& labels) {
  canvas.SetOrigin(left);
  canvas.SetClip(left, left + kCameraWidth);
  DrawCameraView(canvas, scene, picture);
  canvas.SetClip(left + kCameraWidth, left + kPictureWidth);
  DrawMapPanel(canvas, scene, picture, labels);
  canvas.SetClip(left, left + kPictureWidth);
  DrawLegend(canvas);
  DrawTitle(canvas, labels, picture.frame);
}

}  // namespace

Canvas DrawRunPicture(const Scene& scene, const RunPicture& picture, const PictureLabels& labels) {
  Canvas canvas(kPictureWidth, kPictureHeight, kBackground);
  DrawPicture(canvas, 0, scene, picture, labels);
  return canvas;
}

Canvas DrawRunPicturePart(const Scene& scene, const RunPicture& picture, const PictureLabels& labels,
                          int left, int top, int width, int height) {
  Canvas canvas = Canvas::Part(left, top, width, height, kBackground);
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
  canvas.SetOrigin(0);
  canvas.SetClip(0, 2 * kPictureWidth);
  canvas.FillRect(kPictureWidth - 1, 0, kPictureWidth + 2, kPictureHeight, kCompareDivider);
  return canvas.WritePng(path, error);
}

}  // namespace sandbox
