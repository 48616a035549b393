#pragma once
// A goal as judged after a run: its text, whether it passed and what was measured.

#include <optional>
#include <string>

namespace sandbox {

struct GoalVerdict {
  std::string text;
  bool pass = false;
  std::optional<double> value;  // the figure, or the seconds to destruction; none: survived
  std::string measured;         // "57", "destroyed at 1.419 s", "survived"
  double margin = 0;            // how far from failing, in the goal's units (run/goal_margins.h)
};

}  // namespace sandbox
