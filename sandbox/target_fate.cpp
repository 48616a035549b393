/*
 * Notes for each target when its health is first seen at 0 or less, and keeps that entry from then
 * on.
 */
#include "target_fate.h"

namespace sandbox {

void TargetFates::Observe(const std::vector<TargetState>& targets, int frame) {
  destroyed_in_.resize(targets.size(), kSurvived);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (destroyed_in_[i] != kSurvived || targets[i].health > 0) continue;
    destroyed_in_[i] = first_ ? kDestroyedBeforeRun : frame - 1;
  }
  first_ = false;
}

}  // namespace sandbox
