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
constexpr int kMostSearched =
    8;  // labels a call may search the whole area for; past it a crowd is unreadable anyway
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

// Which cells of a grid over the area something covers, with a summed-area table so that a box's
// cells are counted at once. A cell partly covered counts as covered: a box on free cells is free.
// Boxes are marked at their corners and spread by the first sum, so a big box costs no more.
class Occupancy {
 public:
  Occupancy(const Box& area, float cell)
      : area_(area),
        cell_(cell),
        columns_(std::max(1, static_cast<int>((area.right - area.left) / cell))),
        rows_(std::max(1, static_cast<int>((area.bottom - area.top) / cell))),
        sums_(static_cast<std::size_t>(columns_ + 2) * (rows_ + 2), 0) {}

  void Mark(const Box& b) {
    const int c0 = First(b.left - area_.left, columns_), c1 = Last(b.right - area_.left, columns_);
    const int r0 = First(b.top - area_.top, rows_), r1 = Last(b.bottom - area_.top, rows_);
    ++At(c0 + 1, r0 + 1);
    --At(c1 + 2, r0 + 1);
    --At(c0 + 1, r1 + 2);
    ++At(c1 + 2, r1 + 2);
  }
  // Spreads the marks (cell counts), then sums the covered cells.
  void Sum() {
    for (int pass = 0; pass < 2; ++pass) {
      for (int r = 1; r <= rows_ + 1; ++r) {
        for (int c = 1; c <= columns_ + 1; ++c) {
          int& v = At(c, r);
          if (pass == 1 && r <= rows_ && c <= columns_) v = v > 0 ? 1 : 0;
          if (pass == 1 && (r > rows_ || c > columns_)) v = 0;
          v += At(c - 1, r) + At(c, r - 1) - At(c - 1, r - 1);
        }
      }
    }
  }
  // Cells c, r to c + w - 1, r + h - 1 all free.
  bool Free(int c, int r, int w, int h) const {
    if (c + w > columns_ || r + h > rows_) return false;
    return Get(c + w, r + h) - Get(c, r + h) - Get(c + w, r) + Get(c, r) == 0;
  }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  int First(float at, int count) const {
    return std::clamp(static_cast<int>(std::floor(at / cell_)), 0, count - 1);
  }
  int Last(float at, int count) const {
    return std::clamp(static_cast<int>(std::ceil(at / cell_)) - 1, 0, count - 1);
  }
  int& At(int c, int r) { return sums_[static_cast<std::size_t>(r) * (columns_ + 2) + c]; }
  int Get(int c, int r) const { return sums_[static_cast<std::size_t>(r) * (columns_ + 2) + c]; }

  Box area_;
  float cell_;
  int columns_, rows_;
  std::vector<int> sums_;  // row 0 and column 0 stay 0
};

// The free place of the area nearest the anchor, on the grid of kGridStep pixels; false when none
// is. For crowds where no ring around the anchor has room.
bool NearestFree(const LabelRequest& r, const Box& area, const std::vector<Box>& taken,
                 const std::vector<Box>& clear, PlacedLabel& out) {
  Occupancy grid(area, kGridStep);
  for (const Box& b : taken) {
    if (Overlaps(b, area)) grid.Mark(b);
  }
  for (const Box& b : clear) {
    if (Overlaps(b, area)) grid.Mark(b);
  }
  grid.Sum();
  const int w = static_cast<int>(std::ceil(r.width / kGridStep)),
            h = static_cast<int>(std::ceil(r.height / kGridStep));
  const float cx = (r.anchor.left + r.anchor.right) * 0.5f, cy = (r.anchor.top + r.anchor.bottom) * 0.5f;
  float best = std::numeric_limits<float>::max();
  for (int row = 0; row + h <= grid.Rows(); ++row) {
    for (int column = 0; column + w <= grid.Columns(); ++column) {
      const float x = area.left + static_cast<float>(column) * kGridStep;
      const float y = area.top + static_cast<float>(row) * kGridStep;
      const float dx = x + r.width * 0.5f - cx, dy = y + r.height * 0.5f - cy;
      const float d = dx * dx + dy * dy;
      if (d >= best || !grid.Free(column, row, w, h)) continue;
      best = d;
      out = {At(x, y, r.width, r.height), true};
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
  int searched = 0;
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
    if (best == candidates.end() && searched++ < kMostSearched &&
        NearestFree(labels[i], area, taken, clear, found)) {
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
