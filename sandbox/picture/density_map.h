#pragma once
// Beam paths as a density map: how many beams passed each pixel of a view, on a logarithmic heat
// ramp, with a color scale for the legend. Used instead of lines when there are so many path
// points that lines would paint the view solid.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/map_view.h"
#include "picture/raster.h"
#include "records/run_picture.h"

namespace sandbox {

inline constexpr std::size_t kDensityPoints = 20'000;  // more path points than this: a density map

bool NeedsDensityMap(const RunPicture& picture);

// Beams through each pixel of a view's part of the panel (a beam counts once a pixel).
struct DensityCounts {
  std::vector<std::uint32_t> beams;  // row by row, kPanelWidth a row
  std::uint32_t most = 0;
};
DensityCounts CountDensity(const MapView& view, const RunPicture& picture);

// most: the count at the top of the ramp, shared by the views so that one scale reads both.
void DrawDensityMap(Canvas& canvas, const MapView& view, const DensityCounts& counts, std::uint32_t most);
void DrawDensityMap(Canvas& canvas, const MapView& view, const RunPicture& picture);
// The ramp's color for count beams a pixel when most is the top.
Rgba DensityColor(std::uint32_t count, std::uint32_t most);

}  // namespace sandbox
