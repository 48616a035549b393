#pragma once
// Where labels go so that none covers another or what must stay in sight: each label beside its
// anchor on the first free side, else farther out on rings around it, else at the free place
// nearest it, with a leader line back.

#include <vector>

namespace sandbox {

struct Box {
  float left, top, right, bottom;
};

// True when the boxes share more than an edge.
bool Overlaps(const Box& a, const Box& b);

struct LabelRequest {
  Box anchor;  // what the label names, on the canvas; it may cover its own anchor's inside
  float width, height;
};

struct PlacedLabel {
  Box box;
  bool leader;  // set away from its anchor: draw a line back to it
};

// One placed label per request, in order. Labels never overlap each other; they keep off
// keep_clear and the other requests' anchors, and stay within area, while any place allows it
// (past the rings, only the first eight labels that need it search the whole area).
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& labels,
                                     const std::vector<Box>& keep_clear, const Box& area);

}  // namespace sandbox
