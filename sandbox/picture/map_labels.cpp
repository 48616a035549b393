#include "picture/map_labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "picture/palette.h"
#include "picture/text.h"
#include "run/target_fate.h"

namespace sandbox {

void DrawLiveHeads(Canvas& canvas, const MapView& view, const std::vector<D3DXVECTOR3>& heads) {
  for (const D3DXVECTOR3& head : heads) {
    const Pixel at = view.At(head);
    canvas.Disc(at.x, at.y, 4.0f, kHead, false);
    canvas.Disc(at.x, at.y, 2.0f, kBackground, false);
  }
}

void DrawTargetLabels(Canvas& canvas, const MapView& view, const Scene& scene,
                      const std::vector<TargetState>& targets) {
  for (std::size_t i = 0; i < scene.targets.size() && i < targets.size(); ++i) {
    const Target& target = scene.targets[i];
    const TargetState& state = targets[i];
    const float x = view.X(view.Across(target.position));
    const float y = view.Y(view.Up(target.position) + view.Up(target.box_max)) - 6.0f;
    const std::string name = TargetLabel(state);
    DrawText(canvas, x - TextWidth(name, kLabelSize) * 0.5f, y - 22.0f, name, kLabelSize, kText);
    const float full = target.health > 0 ? static_cast<float>(target.health) : 1.0f;
    const float share = std::clamp(static_cast<float>(state.health) / full, 0.0f, 1.0f);
    canvas.FillRect(x - 16, y - 6, x + 16, y - 2, kHealthLost);
    canvas.FillRect(x - 16, y - 6, x - 16 + 32 * share, y - 2, kHealth);
  }
}

float ScaleBarLength(float units_across) {
  const float rough = units_across / 5.0f;
  // log10 and pow in double: the C libraries' float versions differ in the last bit.
  const float power = static_cast<float>(std::pow(10.0, std::floor(std::log10(static_cast<double>(rough)))));
  for (const float step : {1.0f, 2.0f, 5.0f}) {
    if (step * power >= rough * 0.6f) return step * power;
  }
  return 10.0f * power;
}

void DrawScaleBar(Canvas& canvas, const MapView& view) {
  const float length = ScaleBarLength(view.UnitsAcross());
  const float right = kCameraWidth + kPanelWidth - 12.0f;
  const float left = right - length * view.Scale();
  const float y = view.Layout().top + view.Layout().height - 14.0f;
  canvas.Segment(left, y, right, y, 2.0f, kText);
  canvas.Segment(left, y - 4, left, y + 4, 1.5f, kText);
  canvas.Segment(right, y - 4, right, y + 4, 1.5f, kText);
  const std::string text = Figure(length) + " units";
  DrawText(canvas, (left + right - TextWidth(text, kLabelSize)) * 0.5f, y - 18.0f, text, kLabelSize, kText);
}

}  // namespace sandbox
