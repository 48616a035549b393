#pragma once
// When each target was destroyed: the frame in which its health first fell to 0 or below.

#include <string>
#include <vector>

#include "run/scene_entities.h"

namespace sandbox {

constexpr int kSurvived = -1;
constexpr int kDestroyedBeforeRun = -2;  // already at 0 or below when the run began

// The target's name in reports, "#id" for a target without one.
std::string TargetLabel(const TargetState& target);

// "survived", "destroyed before frame 100" or "destroyed in frame 42 (1.419 s)".
std::string FateText(int destroyed_in, float time_per_frame, int first_frame);

class TargetFates {
 public:
  // Call before each frame runs and once after the last: frame is the next frame to run.
  void Observe(const std::vector<TargetState>& targets, int frame);
  // Per target in scene order: the frame it was destroyed in, kSurvived or kDestroyedBeforeRun.
  const std::vector<int>& DestroyedIn() const { return destroyed_in_; }

 private:
  std::vector<int> destroyed_in_;
  bool first_ = true;
};

}  // namespace sandbox
