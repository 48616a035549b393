#pragma once
// Targets' labels as the picture's views write them: the name and health over a health bar, in
// one box placed by PlaceLabels, with a leader line when the box had to move away.

#include <string>
#include <vector>

#include "picture/label_layout.h"
#include "picture/raster.h"

namespace sandbox {

struct LabelledTarget {
  Box anchor;  // the target on the canvas
  std::string text;
  float share;  // health left, 0 to 1, for the bar
};

std::vector<PlacedLabel> LayoutTargetLabels(const std::vector<LabelledTarget>& targets,
                                            const std::vector<Box>& keep_clear, const Box& area);
void DrawTargetLabelBoxes(Canvas& canvas, const std::vector<LabelledTarget>& targets,
                          const std::vector<PlacedLabel>& placed);

}  // namespace sandbox
