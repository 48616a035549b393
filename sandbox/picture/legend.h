#pragma once
// The picture's key and heading: a legend at the camera view's bottom left saying what each mark
// of the map means, only for the marks a view shows (each shot's color by its number, a density
// map's color scale in beams per pixel), and a title strip across the top naming the run and its
// first kill.

#include <cstdint>
#include <vector>

#include "picture/label_layout.h"
#include "picture/picture.h"
#include "picture/raster.h"

namespace sandbox {

struct LegendContent {
  bool reflecting = false;
  bool absorbing = false;
  std::vector<int> shots;  // numbers from 1 in firing order of the shots whose paths are drawn as lines
  std::uint32_t density_most = 0;  // the density map's top of scale; 0: no density map
  bool explosions = false;
  bool live_heads = false;
  bool shooters = false;
  bool origins = false;  // a shot's origin is marked in a view
  bool kills = false;
};

// What the picture of this run draws.
LegendContent LegendFor(const Scene& scene, const RunPicture& picture, const PictureLabels& labels,
                        std::uint32_t density_most);
Box LegendBox(const LegendContent& content);
void DrawLegend(Canvas& canvas, const LegendContent& content);
// camera_frame: the frame the camera view shows; -1 for none.
void DrawTitle(Canvas& canvas, const PictureLabels& labels, int camera_frame);

}  // namespace sandbox
