/*
 * Turns scene points into the map's overlays through a MapView: rings for live beams, target
 * labels and the scale bar. DrawTargetLabels gathers the label texts, the boxes to stay off and
 * the area allowed, hands them to LayoutTargetLabels, and draws the labels where that puts them.
 * The scale bar's place is worked out twice, in ScaleBarBox for the layout and in DrawScaleBar for
 * the drawing, so the two must change together.
 */
#include "picture/map_labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../../engine/vec3.h"
#include "picture/layout.h"
#include "picture/palette.h"
#include "picture/text.h"
#include "run/target_fate.h"

namespace sandbox {

// The smaller background disc goes over the first, leaving a ring; in the other order the head
// would be a full dot.
void DrawLiveHeads(Canvas& canvas, const MapView& view, const std::vector<D3DXVECTOR3>& heads) {
  for (const D3DXVECTOR3& head : heads) {
    const Pixel at = view.At(head);
    canvas.Disc(at.x, at.y, 4.0f, kHead, false);
    canvas.Disc(at.x, at.y, 2.0f, kBackground, false);
  }
}

std::vector<LabelledTarget> MapTargetLabels(const MapView& view, const Scene& scene,
                                            const std::vector<TargetState>& targets,
                                            const std::vector<PictureKill>& kills, float time_per_frame) {
  std::vector<LabelledTarget> out;
  for (std::size_t i = 0; i < scene.targets.size() && i < targets.size(); ++i) {
    std::string text = TargetLabel(targets[i]);
    // A kill is matched by the target's index in the scene; with several kills of one target the
    // first in the list gives the time.
    const auto kill =
        std::find_if(kills.begin(), kills.end(), [i](const PictureKill& k) { return k.target == i; });
    if (kill != kills.end()) text += " destroyed " + KillTime(*kill, time_per_frame);
    const Target& target = scene.targets[i];
    const Pixel lo = view.At(vec3::Add(target.position, target.box_min));
    const Pixel hi = view.At(vec3::Add(target.position, target.box_max));
    // A target with no health of its own divides by 1 instead of zero; 50 left of 200 gives a bar
    // of 0.25.
    const float full = target.health > 0 ? static_cast<float>(target.health) : 1.0f;
    // Canvas y grows downward while the view's up axis grows upward, so box_min lands below
    // box_max; min and max put the corners back in left, top, right, bottom order.
    out.push_back({{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)},
                   text,
                   static_cast<float>(targets[i].health) / full});
  }
  return out;
}

std::vector<Box> MapKeepClear(const MapView& view, const std::vector<ExplosionMark>& explosions) {
  std::vector<Box> out;
  if (explosions.size() <= kFaintExplosions) {  // faint dots are no discs to keep clear of
    for (const ExplosionMark& e : explosions) {
      const Pixel at = view.At(e.point);
      const float r = BlastRadius(e.damage);
      // The explosion's center decides: one centered outside the view reserves no room.
      if (view.Contains(at)) out.push_back({at.x - r, at.y - r, at.x + r, at.y + r});
    }
  }
  out.push_back(ScaleBarBox(view));
  if (view.Layout().caption != nullptr) out.push_back(CaptionBox(view));
  return out;
}

Box MapArea(const MapView& view) {
  return {static_cast<float>(kCameraWidth), view.Layout().top, static_cast<float>(kCameraWidth + kPanelWidth),
          view.Layout().top + view.Layout().height};
}

void DrawTargetLabels(Canvas& canvas, const MapView& view, const Scene& scene,
                      const std::vector<TargetState>& targets, const std::vector<ExplosionMark>& explosions,
                      const std::vector<PictureKill>& kills, float time_per_frame) {
  const std::vector<LabelledTarget> labels = MapTargetLabels(view, scene, targets, kills, time_per_frame);
  DrawTargetLabelBoxes(canvas, labels,
                       LayoutTargetLabels(labels, MapKeepClear(view, explosions), MapArea(view)));
}

// Takes the first of 1, 2 or 5 powers of ten that reaches 60% of a fifth of the span. For 1000
// units the fifth is 200 and the bar must reach 120: 100 is too short, so 200 is returned.
float ScaleBarLength(float units_across) {
  const float rough = units_across / 5.0f;
  // log10 and pow in double: the C libraries' float versions differ in the last bit.
  const float power = static_cast<float>(std::pow(10.0, std::floor(std::log10(static_cast<double>(rough)))));
  for (const float step : {1.0f, 2.0f, 5.0f}) {
    if (step * power >= rough * 0.6f) return step * power;
  }
  // Reached when even 5 powers fall short: 450 units give a fifth of 90 and a power of 10, and 50
  // is below 54, so the bar is 100.
  return 10.0f * power;
}

Box ScaleBarBox(const MapView& view) {
  const float length = ScaleBarLength(view.UnitsAcross());
  const float right = kCameraWidth + kPanelWidth - 12.0f;
  const float left = right - length * view.Scale();
  const float y = view.Layout().top + view.Layout().height - 14.0f;
  const std::string text = Figure(length) + " units";
  const float text_left = (left + right - TextWidth(text, kLabelSize)) * 0.5f;
  // The text can be wider than a short bar, so the box takes the outer edge of both; its height
  // holds the text above the line and the end ticks below it.
  return {std::min(left, text_left) - 2, y - 20.0f,
          std::max(right, text_left + TextWidth(text, kLabelSize)) + 2, y + 5.0f};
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
