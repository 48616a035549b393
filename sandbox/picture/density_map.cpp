/*
 * Bins the projected points of beam paths into a grid of per-pixel beam counts, then blends those
 * counts onto the canvas as heat colors. Counting must come first, since drawing needs both the
 * grid and a top count for the scale. Both steps cut the view's top and height to whole pixels and
 * index cells as y * kPanelWidth + x, so they must change together.
 */
#include "picture/density_map.h"

#include <algorithm>
#include <cmath>

namespace sandbox {
namespace {

// Heat ramp from dark blue through cyan and yellow to white, t from 0 to 1.
Rgba Heat(float t) {
  // At t = 0.5 this gives r 0.5, g 1, b 0.7 and alpha 0.85; above 0.8 blue jumps back to full,
  // which turns yellow into white.
  const float r = std::clamp(t * 3.0f - 1.0f, 0.0f, 1.0f);
  const float g = std::clamp(t * 3.0f - 0.5f, 0.0f, 1.0f);
  const float b = std::clamp(0.4f + t * 1.5f, 0.0f, 1.0f) * (t > 0.8f ? 1.0f : 1.0f - r * 0.6f);
  return {r, g, b, std::clamp(0.35f + t, 0.0f, 0.95f)};
}

}  // namespace

bool NeedsDensityMap(const RunPicture& picture) {
  std::size_t points = 0;
  for (const auto& [id, path] : picture.paths) points += path.size();
  return points > kDensityPoints;
}

DensityCounts CountDensity(const MapView& view, const RunPicture& picture) {
  const int top = static_cast<int>(view.Layout().top);
  const int height = static_cast<int>(view.Layout().height);
  const std::size_t cells = static_cast<std::size_t>(kPanelWidth) * height;
  DensityCounts out;
  out.beams.assign(cells, 0);
  std::vector<std::uint32_t> last(cells, 0);  // the last beam counted in each pixel, 1-based
  std::uint32_t beam = 0;
  for (const auto& [id, points] : picture.paths) {
    ++beam;
    for (const D3DXVECTOR3& p : points) {
      const Pixel at = view.At(p);
      const float x = at.x - kCameraWidth;
      const float y = at.y - top;
      // Negated so that a NaN position fails too; the casts below need coordinates inside the
      // grid.
      if (!(x >= 0.0f && x < kPanelWidth && y >= 0.0f && y < height)) continue;
      const std::size_t cell = static_cast<std::size_t>(y) * kPanelWidth + static_cast<std::size_t>(x);
      // A beam with three points in one pixel adds 1 there, not 3.
      if (last[cell] == beam) continue;
      last[cell] = beam;
      out.most = std::max(out.most, ++out.beams[cell]);
    }
  }
  return out;
}

// With most = 99, a count of 9 gives log 10 / log 100 = 0.5, the middle of the ramp. Raising most
// to at least 1 keeps the divisor above zero.
Rgba DensityColor(std::uint32_t count, std::uint32_t most) {
  // log in double: the C libraries' float versions differ in the last bit.
  const double scale = 1.0 / std::log(1.0 + static_cast<double>(std::max(most, 1u)));
  return Heat(static_cast<float>(std::log(1.0 + static_cast<double>(count)) * scale));
}

void DrawDensityMap(Canvas& canvas, const MapView& view, const DensityCounts& counts, std::uint32_t most) {
  const int top = static_cast<int>(view.Layout().top);
  const int height = static_cast<int>(view.Layout().height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      const std::uint32_t count = counts.beams[static_cast<std::size_t>(y) * kPanelWidth + x];
      // Heat(0) still has alpha 0.35, so blending empty pixels would tint the whole view.
      if (count != 0) canvas.Blend(kCameraWidth + x, top + y, DensityColor(count, most));
    }
  }
}

void DrawDensityMap(Canvas& canvas, const MapView& view, const RunPicture& picture) {
  const DensityCounts counts = CountDensity(view, picture);
  DrawDensityMap(canvas, view, counts, counts.most);
}

}  // namespace sandbox
