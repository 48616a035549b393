/*
 * Turns targets into label boxes with a name line over a health bar, in two passes. The first
 * measures each text and asks PlaceLabels for positions; the second paints the boxes at those
 * positions. The passes share only list order, so the same targets must go to both, in the same
 * order.
 */
#include "picture/target_labels.h"

#include <algorithm>

#include "picture/layout.h"
#include "picture/palette.h"
#include "picture/text.h"

namespace sandbox {
namespace {

constexpr float kBarHeight = 4.0f;
constexpr float kBarWidth = 32.0f;
constexpr float kPad = 1.0f;
constexpr Rgba kLeader{0.85f, 0.85f, 0.9f, 0.6f};

}  // namespace

std::vector<PlacedLabel> LayoutTargetLabels(const std::vector<LabelledTarget>& targets,
                                            const std::vector<Box>& keep_clear, const Box& area) {
  std::vector<LabelRequest> requests;
  for (const LabelledTarget& t : targets) {
    const float width = std::max(TextWidth(t.text, kLabelSize), kBarWidth) + 2 * kPad;
    // Three pads: above the text, between text and bar, and below the bar.
    requests.push_back({t.anchor, width, kLabelSize + kBarHeight + 3 * kPad});
  }
  return PlaceLabels(requests, keep_clear, area);
}

void DrawTargetLabelBoxes(Canvas& canvas, const std::vector<LabelledTarget>& targets,
                          const std::vector<PlacedLabel>& placed) {
  for (std::size_t i = 0; i < targets.size() && i < placed.size(); ++i) {
    const LabelledTarget& t = targets[i];
    const Box& b = placed[i].box;
    if (placed[i].leader) {
      const float mx = (b.left + b.right) * 0.5f, my = (b.top + b.bottom) * 0.5f;
      // Clamping the box's centre to the anchor gives the anchor's nearest point to it, where the
      // leader ends.
      const float ax = std::clamp(mx, t.anchor.left, t.anchor.right);
      const float ay = std::clamp(my, t.anchor.top, t.anchor.bottom);
      canvas.Segment(mx, my < t.anchor.top ? b.bottom : b.top, ax, ay, 1.0f, kLeader);
    }
    canvas.FillRect(b.left, b.top, b.right, b.bottom, kStrip);
    DrawText(canvas, b.left + kPad, b.top + kPad, t.text, kLabelSize, kText);
    const float bar_top = b.bottom - kPad - kBarHeight;
    const float bar_left = b.left + kPad;
    canvas.FillRect(bar_left, bar_top, bar_left + kBarWidth, bar_top + kBarHeight, kHealthLost);
    // Painted over the full-width lost bar: a share of 0.25 puts its right edge 8 pixels along.
    canvas.FillRect(bar_left, bar_top, bar_left + kBarWidth * std::clamp(t.share, 0.0f, 1.0f),
                    bar_top + kBarHeight, kHealth);
  }
}

}  // namespace sandbox
