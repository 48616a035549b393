#pragma once
// A goal as judged after a run: its text, whether it passed and what was measured.

#include <cstdint>
#include <optional>
#include <string>

namespace sandbox {

struct GoalVerdict {
  std::string text;
  bool pass = false;
  std::optional<double> value;  // the figure, or the seconds to destruction; none: survived
  std::string measured;         // "57", "destroyed at 1.419 s", "survived"
  std::uint32_t seed = 0;       // of the run judged
  // Why a failed goal failed, the event that decided it where one did: "mirror damaged by the
  // splash of shot 2 at frame 30 (1.023 s)"; empty for a pass, or where no one event decided.
  std::string cause;
  double margin = 0;  // how far from failing, in the goal's units (run/goal_margins.h)
};

}  // namespace sandbox
