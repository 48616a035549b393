#pragma once
// A run's goal verdicts as printed after its summary, and as the "goals" key of its figures line.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "run/goals.h"

namespace sandbox {

// "goals: 1 of 2 passed" and a line per goal: "  pass  explosions <= 40  (12)". Nothing for none.
void WriteGoalLines(std::ostream& out, const std::vector<GoalVerdict>& verdicts);
// The verdicts as the figures line's "goals" holds them.
nlohmann::json GoalsJson(const std::vector<GoalVerdict>& verdicts);
// The figures line, one JSON object, with a "goals" key added when there are verdicts.
std::string WithGoals(const std::string& figures_line, const std::vector<GoalVerdict>& verdicts);

}  // namespace sandbox
