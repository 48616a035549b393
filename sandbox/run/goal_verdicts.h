#pragma once
// A run's goal verdicts as printed after its summary, and as the "goals" key of its figures line.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "run/goals.h"

namespace sandbox {

// "goals: 1 of 2 passed" and a line per goal: "  pass  explosions <= 40  (12)", a failed one's
// cause on the line below it ("seed 1: crate survived: ..."). Nothing for none.
void WriteGoalLines(std::ostream& out, const std::vector<GoalVerdict>& verdicts);
// The verdicts as the figures line and the page's data give them: {goal, pass, value (null:
// survived), measured, seed, cause (empty for a pass)}.
nlohmann::json GoalsJson(const std::vector<GoalVerdict>& verdicts);
// The figures line, one JSON object, with a "goals" key added when there are verdicts.
std::string WithGoals(const std::string& figures_line, const std::vector<GoalVerdict>& verdicts);
// One goal over many runs (the seeds of a sweep's variant or a comparison's side).
struct GoalRuns {
  std::string goal;  // as written
  std::string name;  // its short name, or the goal itself where two goals share one
  std::size_t passed = 0;
  std::size_t runs = 0;
  std::vector<GoalVerdict> failures;  // in run order
};

// Per goal of the first run, its verdicts in every run (each run judges the same goals).
std::vector<GoalRuns> GoalsOverRuns(const std::vector<std::vector<GoalVerdict>>& runs);
// "kill 10/10, bounces 10/10, mirror 4/10": each goal's runs passed of its runs.
std::string PassCounts(const std::vector<GoalRuns>& goals);
// "kill = crate destroyed_by 2s; mirror = damage mirror == 0": the short names that are not the
// goal itself; empty when there are none.
std::string GoalNames(const std::vector<GoalRuns>& goals);
// A failed goal's lines: "  mirror (damage mirror == 0) failed in 6 of 10 runs: seeds 3, 5, 7..10"
// then the first run's cause, "    seed 3: mirror damaged by ...". indent before each.
void WriteFailures(std::ostream& out, const std::vector<GoalRuns>& goals, const std::string& indent);

}  // namespace sandbox
