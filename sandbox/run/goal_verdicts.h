#pragma once
// A run's goal verdicts as printed after its summary, and as the "goals" key of its figures line,
// which a sweep reads back beside the figures.

#include <ostream>
#include <string>
#include <vector>

#include "run/goals.h"

namespace sandbox {

// "goals: 1 of 2 passed" and a line per goal: "  pass  explosions <= 40  (12)". Nothing for none.
void WriteGoalLines(std::ostream& out, const std::vector<GoalVerdict>& verdicts);
// The figures line, one JSON object, with a "goals" key added when there are verdicts.
std::string WithGoals(const std::string& figures_line, const std::vector<GoalVerdict>& verdicts);
// The verdicts of a figures line; false when the line is not JSON or its goals are malformed.
bool ReadGoalVerdicts(const std::string& figures_line, std::vector<GoalVerdict>& verdicts);

}  // namespace sandbox
