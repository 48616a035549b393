// Label placement: no two labels overlap however crowded their anchors; a label keeps off what it
// must keep clear of (explosions' discs, other targets) and stays in its area while there is room,
// with a leader line when it had to move away from its anchor.

#include "picture/label_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace wpl::testing {
namespace {

using sandbox::Box;
using sandbox::LabelRequest;

constexpr Box kArea{0, 0, 480, 340};

struct Case {
  const char* what;
  std::vector<LabelRequest> labels;
  std::vector<Box> keep_clear;
  bool all_clear;  // every label also keeps off keep_clear and the other anchors
};

Box Square(float x, float y, float half) {
  return {x - half, y - half, x + half, y + half};
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"two targets side by side with long names",
                   {{Square(100, 100, 8), 90, 19}, {Square(125, 100, 8), 90, 19}},
                   {},
                   true});
  // Discs on every side next to the target: the label goes farther out.
  std::vector<Box> ring;
  for (const float dx : {-24.0f, 0.0f, 24.0f}) {
    for (const float dy : {-24.0f, 0.0f, 24.0f}) {
      if (dx != 0 || dy != 0) ring.push_back(Square(240 + dx, 170 + dy, 12));
    }
  }
  cases.push_back({"a target ringed by explosions", {{Square(240, 170, 10), 50, 19}}, ring, true});
  cases.push_back({"a target at the area's top edge", {{Box{200, 0, 220, 10}, 60, 19}}, {}, true});
  std::vector<LabelRequest> cluster;
  for (int i = 0; i < 12; ++i)
    cluster.push_back({Square(200 + 6.0f * (i % 4), 150 + 6.0f * (i / 4), 3), 70, 19});
  cases.push_back({"twelve targets in a clump", cluster, {}, false});
  // Glows fill the view but for one corner: the label goes there, far from its target.
  std::vector<Box> filled;
  for (float gy = 0; gy < 340; gy += 20) {
    for (float gx = 0; gx < 480; gx += 20) {
      if (gx < 60 && gy < 40) continue;
      filled.push_back({gx, gy, gx + 20, gy + 20});
    }
  }
  cases.push_back({"a free corner far away", {{Square(240, 170, 10), 50, 19}}, filled, true});
  // A storm's glows everywhere: labels may have to sit on glows, never on each other.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0, 480), y(0, 340);
  std::vector<Box> glows;
  for (int i = 0; i < 400; ++i) glows.push_back(Square(x(random), y(random), 9));
  std::vector<LabelRequest> five;
  for (int i = 0; i < 5; ++i) five.push_back({Square(150 + 40.0f * i, 160, 10), 60, 19});
  cases.push_back({"five targets in a storm of glows", five, glows, false});
  return cases;
}

TEST(LabelLayoutTest, LabelsNeverOverlapAndKeepClearWhileThereIsRoom) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<sandbox::PlacedLabel> placed = sandbox::PlaceLabels(c.labels, c.keep_clear, kArea);
    ASSERT_EQ(placed.size(), c.labels.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const Box& b = placed[i].box;
      EXPECT_NEAR(b.right - b.left, c.labels[i].width, 1e-3f);
      EXPECT_NEAR(b.bottom - b.top, c.labels[i].height, 1e-3f);
      for (std::size_t j = i + 1; j < placed.size(); ++j) {
        EXPECT_FALSE(sandbox::Overlaps(b, placed[j].box)) << "labels " << i << " and " << j;
      }
      if (!c.all_clear) continue;
      EXPECT_TRUE(b.left >= kArea.left && b.top >= kArea.top && b.right <= kArea.right &&
                  b.bottom <= kArea.bottom)
          << "label " << i << " leaves the area";
      for (const Box& k : c.keep_clear)
        EXPECT_FALSE(sandbox::Overlaps(b, k)) << "label " << i << " on a disc";
      for (std::size_t j = 0; j < c.labels.size(); ++j) {
        if (j == i) continue;
        EXPECT_FALSE(sandbox::Overlaps(b, c.labels[j].anchor)) << "label " << i << " on target " << j;
      }
    }
  }
}

TEST(LabelLayoutTest, ALabelBesideItsTargetHasNoLeaderAndAMovedOneHasOne) {
  const Box target = Square(240, 170, 10);
  const auto free = sandbox::PlaceLabels({{target, 50, 19}}, {}, kArea);
  ASSERT_EQ(free.size(), 1u);
  EXPECT_FALSE(free[0].leader);
  EXPECT_NEAR(free[0].box.bottom, target.top - 3, 1e-3f) << "above the target first";

  std::vector<Box> around;
  for (const float dx : {-40.0f, 0.0f, 40.0f}) {
    for (const float dy : {-30.0f, 0.0f, 30.0f}) {
      if (dx != 0 || dy != 0) around.push_back(Square(240 + dx, 170 + dy, 20));
    }
  }
  const auto moved = sandbox::PlaceLabels({{target, 50, 19}}, around, kArea);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(moved[0].leader);
}

TEST(LabelLayoutTest, BoxesThatOnlyShareAnEdgeDoNotOverlap) {
  const struct {
    Box a, b;
    bool overlap;
  } cases[] = {{{0, 0, 10, 10}, {10, 0, 20, 10}, false},
               {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
               {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
               {{0, 0, 10, 10}, {2, 2, 4, 4}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(sandbox::Overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(sandbox::Overlaps(c.b, c.a), c.overlap);
  }
}

}  // namespace
}  // namespace wpl::testing
