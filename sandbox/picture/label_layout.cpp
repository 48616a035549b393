#include "picture/label_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sandbox {
namespace {

constexpr float kGap = 3.0f;
constexpr int kRings = 10;
constexpr int kPlacesPerRing = 16;
constexpr float kGridStep = 3.0f;
constexpr double kPi = 3.14159265358979;

Box At(float left, float top, float width, float height) {
  return {left, top, left + width, top + height};
}

// Beside the anchor first (above, below, right, left), then rings around it, nearest first.
std::vector<PlacedLabel> Candidates(const LabelRequest& r) {
  const Box& a = r.anchor;
  const float w = r.width, h = r.height;
  std::vector<PlacedLabel> out = {
      {At(a.left, a.top - h - kGap, w, h), false},
      {At(a.left, a.bottom + kGap, w, h), false},
      {At(a.right + kGap, a.top, w, h), false},
      {At(a.left - w - kGap, a.top, w, h), false},
      {At(a.right + kGap, a.bottom - h, w, h), false},
      {At(a.left - w - kGap, a.bottom - h, w, h), false},
      {At((a.left + a.right - w) * 0.5f, a.top - h - kGap, w, h), false},
  };
  const float cx = (a.left + a.right) * 0.5f, cy = (a.top + a.bottom) * 0.5f;
  const float reach = std::max(a.right - a.left, a.bottom - a.top) * 0.5f;
  for (int ring = 1; ring <= kRings; ++ring) {
    const float d = static_cast<float>(ring) * (h + kGap) + reach;
    for (int k = 0; k < kPlacesPerRing; ++k) {
      // cos and sin in double: the C libraries' float versions differ in the last bit.
      const double t = 2.0 * kPi * k / kPlacesPerRing - kPi / 2.0;
      const float x = cx + static_cast<float>(std::cos(t)) * d - w * 0.5f;
      const float y = cy + static_cast<float>(std::sin(t)) * d - h * 0.5f;
      out.push_back({At(x, y, w, h), true});
    }
  }
  return out;
}

bool Inside(const Box& b, const Box& area) {
  return b.left >= area.left && b.top >= area.top && b.right <= area.right && b.bottom <= area.bottom;
}

bool HitsAny(const Box& b, const std::vector<Box>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(), [&b](const Box& o) { return Overlaps(b, o); });
}

// The free place of the area nearest the anchor, on a grid of kGridStep pixels; false when none is
// free. For crowds where no ring around the anchor has room.
template <typename Free>
bool NearestFree(const LabelRequest& r, const Box& area, Free free, PlacedLabel& out) {
  const float cx = (r.anchor.left + r.anchor.right) * 0.5f, cy = (r.anchor.top + r.anchor.bottom) * 0.5f;
  float best = std::numeric_limits<float>::max();
  for (float y = area.top; y + r.height <= area.bottom; y += kGridStep) {
    for (float x = area.left; x + r.width <= area.right; x += kGridStep) {
      const float dx = x + r.width * 0.5f - cx, dy = y + r.height * 0.5f - cy;
      const float d = dx * dx + dy * dy;
      if (d >= best) continue;
      const PlacedLabel c{At(x, y, r.width, r.height), true};
      if (!free(c)) continue;
      best = d;
      out = c;
    }
  }
  return best < std::numeric_limits<float>::max();
}

}  // namespace

bool Overlaps(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& labels,
                                     const std::vector<Box>& keep_clear, const Box& area) {
  std::vector<PlacedLabel> placed;
  std::vector<Box> taken;  // the labels placed so far
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::vector<Box> clear = keep_clear;
    for (std::size_t j = 0; j < labels.size(); ++j) {
      if (j != i) clear.push_back(labels[j].anchor);
    }
    const std::vector<PlacedLabel> candidates = Candidates(labels[i]);
    const auto free_of_labels = [&taken](const PlacedLabel& c) { return !HitsAny(c.box, taken); };
    const auto free = [&](const PlacedLabel& c) { return free_of_labels(c) && !HitsAny(c.box, clear); };
    auto best = std::find_if(candidates.begin(), candidates.end(),
                             [&](const PlacedLabel& c) { return Inside(c.box, area) && free(c); });
    PlacedLabel found{};
    if (best == candidates.end() && NearestFree(labels[i], area, free, found)) {
      taken.push_back(found.box);
      placed.push_back(found);
      continue;
    }
    if (best == candidates.end()) {
      best = std::find_if(candidates.begin(), candidates.end(),
                          [&](const PlacedLabel& c) { return Inside(c.box, area) && free_of_labels(c); });
    }
    if (best == candidates.end()) best = std::find_if(candidates.begin(), candidates.end(), free_of_labels);
    PlacedLabel chosen;
    if (best != candidates.end()) {
      chosen = *best;
    } else {  // every ring taken: below every label placed
      float bottom = area.top;
      for (const Box& t : taken) bottom = std::max(bottom, t.bottom);
      const LabelRequest& r = labels[i];
      chosen = {At(r.anchor.left, bottom + kGap, r.width, r.height), true};
    }
    taken.push_back(chosen.box);
    placed.push_back(chosen);
  }
  return placed;
}

}  // namespace sandbox
