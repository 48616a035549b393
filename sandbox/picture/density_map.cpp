#include "picture/density_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sandbox {
namespace {

// Heat ramp from dark blue through cyan and yellow to white, t from 0 to 1.
Rgba Heat(float t) {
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

void DrawDensityMap(Canvas& canvas, const MapView& view, const RunPicture& picture) {
  const int top = static_cast<int>(view.Layout().top);
  const int height = static_cast<int>(view.Layout().height);
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(kPanelWidth) * height, 0);
  std::uint32_t most = 0;
  for (const auto& [id, points] : picture.paths) {
    for (const D3DXVECTOR3& p : points) {
      const Pixel at = view.At(p);
      const float x = at.x - kCameraWidth;
      const float y = at.y - top;
      if (!(x >= 0.0f && x < kPanelWidth && y >= 0.0f && y < height)) continue;
      std::uint32_t& count = counts[static_cast<std::size_t>(y) * kPanelWidth + static_cast<std::size_t>(x)];
      most = std::max(most, ++count);
    }
  }
  const double scale = 1.0 / std::log(1.0 + static_cast<double>(std::max(most, 1u)));  // log in double
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      const std::uint32_t count = counts[static_cast<std::size_t>(y) * kPanelWidth + x];
      if (count == 0) continue;
      canvas.Blend(kCameraWidth + x, top + y,
                   Heat(static_cast<float>(std::log(1.0 + static_cast<double>(count)) * scale)));
    }
  }
}

}  // namespace sandbox
