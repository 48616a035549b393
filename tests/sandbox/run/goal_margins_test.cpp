// Goal margins: each kind of goal judged on a made-up tally, its margin beside its verdict; a
// margin says pass where the verdict does, and grows the better the goal passes.

#include "run/goal_margins.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/run_tally.h"
#include "run/target_fate.h"

namespace wpl::testing {
namespace {

// The built-in room's clock: 30 frames a second, 150 frames.
sandbox::RunTally Tally(int bounces, std::int32_t crate_health, std::int64_t crate_damage,
                        int crate_destroyed_in) {
  sandbox::RunTally tally;
  tally.info.time_per_frame = 1.0f / 30.0f;
  tally.stats.frames_run = 150;
  tally.stats.most_bounces = bounces;
  sandbox::TargetState crate;
  crate.name = "crate";
  crate.health = crate_health;
  crate.damage_taken = crate_damage;
  tally.targets = {crate};
  tally.info.destroyed_in = {crate_destroyed_in};
  return tally;
}

// The crate as a friend of the player's.
sandbox::RunTally FriendTally(std::int64_t crate_damage) {
  sandbox::RunTally tally =
      Tally(0, 100 - static_cast<std::int32_t>(crate_damage), crate_damage, sandbox::kSurvived);
  tally.targets[0].role = sandbox::TargetRole::kFriend;
  return tally;
}

struct MarginCase {
  const char* goal;
  sandbox::RunTally tally;
  bool pass;
  double margin;
};

TEST(GoalMarginsTest, EachGoalsMarginAgreesWithItsVerdict) {
  const int survived = sandbox::kSurvived;
  // Destroyed in frame 44: 45 frames, 1.5 s.
  const std::vector<MarginCase> cases = {
      {"bounces <= 2", Tally(2, 100, 0, survived), true, 0},
      {"bounces <= 2", Tally(0, 100, 0, survived), true, 2},
      {"bounces <= 2", Tally(3, 100, 0, survived), false, -1},
      {"bounces < 2", Tally(2, 100, 0, survived), false, 0},
      {"bounces > 2", Tally(5, 100, 0, survived), true, 3},
      {"bounces >= 2", Tally(1, 100, 0, survived), false, -1},
      {"bounces == 2", Tally(2, 100, 0, survived), true, 0},
      {"bounces == 2", Tally(5, 100, 0, survived), false, -3},
      {"bounces != 2", Tally(1, 100, 0, survived), true, 1},
      {"damage crate == 0", Tally(0, 60, 40, survived), false, -40},
      {"health crate >= 50", Tally(0, 60, 40, survived), true, 10},
      {"crate destroyed_by 2s", Tally(0, -10, 110, 44), true, 0.5},
      {"crate destroyed_by 1.5s", Tally(0, -10, 110, 44), true, 0},
      {"crate destroyed_by 1s", Tally(0, -10, 110, 44), false, -0.5},
      // Survived: minus its share of health left, and the run ended before the limit counts nothing.
      {"crate destroyed_by 10s", Tally(0, 25, 75, survived), false, -0.25},
      // The run's 5 s went past the limit of 2 s by 3 s.
      {"crate destroyed_by 2s", Tally(0, 25, 75, survived), false, -3.25},
      {"crate destroyed", Tally(0, 25, 75, survived), false, -0.25},
      {"crate destroyed", Tally(0, 0, 100, 44), true, 0},
      {"crate survives", Tally(0, 25, 75, survived), true, 0.25},
      {"crate survives", Tally(0, -10, 110, 44), false, -10.0 / 100},
      {"crate survives", Tally(0, 0, 0, sandbox::kDestroyedBeforeRun), false, -1},
      {"crate destroyed_by 2s", Tally(0, 0, 0, sandbox::kDestroyedBeforeRun), false, -1},
      // Minus the damage to friends, read like damage compared with 0.
      {"friends unharmed", FriendTally(0), true, 0},
      {"friends unharmed", FriendTally(40), false, -40},
      {"friends unharmed", Tally(0, 60, 40, survived), true, 0},  // the crate is no friend
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(c.goal);
    sandbox::Goal goal;
    ASSERT_FALSE(sandbox::ParseGoal(c.goal, goal));
    const std::vector<sandbox::GoalVerdict> verdicts = sandbox::JudgeGoals({goal}, c.tally);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].pass, c.pass) << verdicts[0].measured;
    EXPECT_NEAR(verdicts[0].margin, c.margin, 1e-6) << verdicts[0].measured;
  }
}

TEST(GoalMarginsTest, ScalesWeighGoalsOfDifferentUnitsAlike) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"crate destroyed_by 1.5s", 1.5}, {"bounces <= 2", 2},    {"damage mirror == 0", 1},
      {"explosions >= -40", 40},        {"crate destroyed", 1}, {"mirror survives", 1},
      {"peak live beams < 0.5", 1}};
  for (const auto& [text, scale] : cases) {
    SCOPED_TRACE(text);
    sandbox::Goal goal;
    ASSERT_FALSE(sandbox::ParseGoal(text, goal));
    EXPECT_DOUBLE_EQ(sandbox::MarginScale(goal), scale);
  }
}

}  // namespace
}  // namespace wpl::testing
