/*
 * Words a target's name and fate for reports, and finds the frame of its destruction by looking at
 * its health between frames.
 */
#include "run/target_fate.h"

#include <sstream>

#include "records/game_clock.h"

namespace sandbox {

std::string TargetLabel(const TargetState& target) {
  if (!target.name.empty()) return target.name;
  std::string label = "#";
  return label.append(std::to_string(target.id));
}

std::string FateText(int destroyed_in, float time_per_frame, int first_frame) {
  // This value is negative too, so it must be tested before the general check for survivors.
  if (destroyed_in == kDestroyedBeforeRun) return "destroyed before frame " + std::to_string(first_frame);
  if (destroyed_in < 0) return "survived";
  std::ostringstream text;
  // Damage lands during the frame's update: the frame's time is the game time at its end.
  text << "destroyed in frame " << destroyed_in << " (" << FrameSeconds(destroyed_in, time_per_frame)
       << " s)";
  return text.str();
}

void TargetFates::Observe(const std::vector<TargetState>& targets, int frame) {
  destroyed_in_.resize(targets.size(), kSurvived);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // A recorded fate is final, even if the health later rises above 0.
    if (destroyed_in_[i] != kSurvived || targets[i].health > 0) continue;
    // The frame passed has not run yet: health first seen at 0 before frame 43 was lost in 42.
    destroyed_in_[i] = first_ ? kDestroyedBeforeRun : frame - 1;
  }
  first_ = false;
}

}  // namespace sandbox
