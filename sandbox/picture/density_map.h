#pragma once
// Beam paths as a density map: how often beams passed each pixel of a view, on a logarithmic
// heat ramp. Used instead of lines when there are so many path points that lines would paint
// the view solid.

#include <cstddef>

#include "picture/map_view.h"
#include "picture/raster.h"
#include "run/run_picture.h"

namespace sandbox {

inline constexpr std::size_t kDensityPoints = 20'000;  // more path points than this: a density map

bool NeedsDensityMap(const RunPicture& picture);
void DrawDensityMap(Canvas& canvas, const MapView& view, const RunPicture& picture);

}  // namespace sandbox
