#pragma once
// How far a goal is from failing, for a search over the laser's parameters: positive (or zero,
// for a goal that allows equality) where the goal passes, negative where it fails, and larger the
// better it passes. Computed from the values a verdict prints.

#include <optional>

#include "run/goals.h"

namespace sandbox {

// What a target goal's margin reads of its target.
struct TargetStanding {
  std::optional<double> destroyed_at;  // seconds; none: it survived (or was destroyed before the run)
  bool destroyed_before_run = false;
  double health_share = 0;  // the share of its health left at the end: health / (health + damage taken)
  double run_seconds = 0;   // the game time at the end of the run's last frame
};

// FIGURE OP NUMBER: the figure's distance from the number, the way the comparison wants it
// (bound - value for < and <=, value - bound for > and >=, -|value - bound| for ==, |value -
// bound| for !=). A goal passes at a margin of 0 only with <=, >= and ==.
double CompareMargin(GoalOp op, double value, double bound);
// TARGET destroyed_by T: T - the time it was destroyed; a target that survived: minus its share
// of health left, less the run's time past T. TARGET destroyed: 0 once destroyed, else minus its
// share of health left. TARGET survives: its share of health left (0 or below once destroyed). A
// target destroyed before the run: -1 for each.
double TargetMargin(GoalKind kind, double bound, const TargetStanding& target);
// friends unharmed: minus the damage all friends took, the way a damage figure compared with 0
// reads; 0 when none.
double FriendsMargin(double damage_to_friends);

// The scale a search divides a goal's margin by, so goals of different units weigh alike: the
// time limit, or the number compared with (at least 1); 1 for destroyed, survives and friends
// unharmed (the scale of a damage figure compared with 0).
double MarginScale(const Goal& goal);

}  // namespace sandbox
