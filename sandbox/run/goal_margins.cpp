/*
 * Turns measured values into signed margins, and gives the scale to divide them by. Numbers, a
 * target's fate and damage to friends each have their own function, and none keeps state.
 */
#include "run/goal_margins.h"

#include <algorithm>
#include <cmath>

namespace sandbox {

double CompareMargin(GoalOp op, double value, double bound) {
  switch (op) {
    case GoalOp::kLess:
    case GoalOp::kLessEqual:
      return bound - value;
    case GoalOp::kGreater:
    case GoalOp::kGreaterEqual:
      return value - bound;
    case GoalOp::kEqual:
      return -std::abs(value - bound);
    case GoalOp::kNotEqual:
      break;
  }
  return std::abs(value - bound);
}

double TargetMargin(GoalKind kind, double bound, const TargetStanding& target) {
  // Tested first: destroyed_at is empty for such a target, which would otherwise be scored as a
  // survivor.
  if (target.destroyed_before_run) return -1;
  switch (kind) {
    case GoalKind::kDestroyedBy:
      if (target.destroyed_at) return bound - *target.destroyed_at;
      // With a bound of 2 and 0.4 of health left, a run of 3 s gives -1 - 0.4 = -1.4. A run of 1 s
      // gives -0.4, as min stops the time left from raising the margin.
      return std::min(0.0, bound - target.run_seconds) - target.health_share;
    case GoalKind::kDestroyed:
      return target.destroyed_at ? 0 : -target.health_share;
    case GoalKind::kSurvives:
    case GoalKind::kCompare:
    case GoalKind::kFriendsUnharmed:
      break;
  }
  return target.health_share;
}

double FriendsMargin(double damage_to_friends) {
  return damage_to_friends > 0 ? -damage_to_friends : 0;
}

double MarginScale(const Goal& goal) {
  switch (goal.kind) {
    case GoalKind::kCompare:
    case GoalKind::kDestroyedBy:
      // A bound of 0 gives 1, so the scale can be divided by.
      return std::max(1.0, std::abs(goal.bound));
    case GoalKind::kDestroyed:
    case GoalKind::kSurvives:
    case GoalKind::kFriendsUnharmed:
      break;
  }
  return 1;
}

}  // namespace sandbox
