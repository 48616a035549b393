#pragma once
// Goals over a run's figures ("crate destroyed_by 2s", "explosions <= 40"): read from text with
// errors that give the column, resolved against the figure table and the scene's targets, and
// judged on a run's tally.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/goal_verdict.h"
#include "run/figure_table.h"
#include "run/run_tally.h"

namespace sandbox {

enum class GoalKind {
  kCompare,          // FIGURE OP NUMBER
  kDestroyedBy,      // TARGET destroyed_by SECONDS
  kDestroyed,        // TARGET destroyed
  kSurvives,         // TARGET survives
  kFriendsUnharmed,  // friends unharmed: no damage to any target whose role is friend
};

enum class GoalOp { kLess, kLessEqual, kGreater, kGreaterEqual, kEqual, kNotEqual };

struct Goal {
  std::string text;
  GoalKind kind = GoalKind::kCompare;
  const RunFigure* run_figure = nullptr;        // a compare over a figure of the run
  const TargetFigure* target_figure = nullptr;  // or over a figure of a target
  std::string target;                           // the target's name, for all but a run figure
  int target_column = 1;                        // where the target's name begins in text
  GoalOp op = GoalOp::kLessEqual;
  double bound = 0;  // the number compared with, or the seconds
};

// "seed 1: crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s", or "seed 1" alone.
std::string CauseText(const GoalVerdict& verdict);
// The goal's short name for a table of pass counts: "kill" for a target's destruction, the
// target's name for a figure of a target, the figure for one of the run, "friends".
std::string GoalShortName(const std::string& text);

// The goal in text with its figure resolved; nullopt on success, else "column N: what is wrong".
std::optional<std::string> ParseGoal(const std::string& text, Goal& goal);
// nullopt when the goal's target is one of names, else "column N: no target ...".
std::optional<std::string> CheckGoalTarget(const Goal& goal, const std::vector<std::string>& names);

// The scene's goals (its "expect" list, read from scene_label) then the command line's, each
// checked against targets unless null. On a fault, false and error names the goal and column:
// "room.json: expect[1]: column 7: ..." or "--expect \"...\": column 7: ...".
bool ReadGoals(const std::vector<std::string>& scene_goals, const std::string& scene_label,
               const std::vector<std::string>& expect, const std::vector<std::string>* targets,
               std::vector<Goal>& goals, std::string& error);

// Each goal judged on the run. A time is judged as printed, to the millisecond.
std::vector<GoalVerdict> JudgeGoals(const std::vector<Goal>& goals, const RunTally& tally);
bool AllPassed(const std::vector<GoalVerdict>& verdicts);

}  // namespace sandbox
