// The run's tallies: a target's damage window closes with the frame of its kill, each shot keeps
// its own hits, damage and the kill it made, and the damage per second is taken over the window.

#include "run/shot_tally.h"

#include <gtest/gtest.h>

#include <climits>

namespace wpl::testing {
namespace {

using sandbox::ShotTally;

TEST(ShotTallyTest, TheWindowTakesTheKillFramesHitsAndEachShotKeepsItsOwn) {
  sandbox::Scene scene;
  scene.shots.resize(2);
  ShotTally tally(scene);
  tally.Start(2);
  const std::int32_t first = tally.Fire(0, 0, true, 2);
  const std::int32_t second = tally.Fire(0, 1, true, 2);
  struct Hit {
    int frame;
    std::int32_t damage;
    std::int64_t health_before;
    std::int32_t row;
  };
  const Hit hits[] = {
      {3, 40, 100, first},              // target 0 at 100
      {5, 70, 60, second},              // the kill
      {5, 10, -10, first},              // same frame: still in the window, no second kill
      {8, 25, -20, first},              // after the kill's frame: the shot's, not the window's
      {9, 5, -45, ShotTally::kNoShot},  // a beam of no known shot: not even the shot's
  };
  for (const Hit& hit : hits) {
    sandbox::DamageMessage message;
    message.damage = hit.damage;
    tally.CountHit(0, 2, hit.frame, message, hit.health_before, hit.row);
  }
  const sandbox::ShotTable& table = tally.Table();
  ASSERT_EQ(table.targets.size(), 2u);
  EXPECT_EQ(table.targets[0].first_hit_frame, 3);
  EXPECT_EQ(table.targets[0].kill_frame, 5);
  EXPECT_EQ(table.targets[0].damage, 120);
  EXPECT_EQ(table.targets[1].first_hit_frame, -1);

  const sandbox::ShotFacts& a = table.shots[static_cast<std::size_t>(first)];
  EXPECT_EQ(a.targets[0].hits, 3);
  EXPECT_EQ(a.targets[0].damage, 75);
  EXPECT_EQ(a.first_hit_frame, 3);
  EXPECT_TRUE(a.kills.empty());
  const sandbox::ShotFacts& b = table.shots[static_cast<std::size_t>(second)];
  EXPECT_EQ(b.targets[0].hits, 1);
  ASSERT_EQ(b.kills.size(), 1u);
  EXPECT_EQ(b.kills[0].target, 0u);
  EXPECT_EQ(b.kills[0].frame, 5);
}

TEST(ShotTallyTest, ATargetAtNoHealthIsNotKilledAgainAndHealingCountsAsDamageTaken) {
  sandbox::Scene scene;
  ShotTally tally(scene);
  tally.Start(1);
  sandbox::DamageMessage heal;
  heal.damage = -30;
  tally.CountHit(0, 1, 2, heal, 0, ShotTally::kNoShot);
  sandbox::DamageMessage hit;
  hit.damage = 10;
  tally.CountHit(0, 1, 4, hit, 0, ShotTally::kNoShot);  // already at 0: no kill
  EXPECT_EQ(tally.Table().targets[0].kill_frame, -1);
  EXPECT_EQ(tally.Table().targets[0].damage, -20);
}

TEST(DamagePerSecondTest, TheWindowRunsFromTheFirstHitsFrameToTheKillsOrTheLastBothWhole) {
  struct Case {
    const char* what;
    sandbox::TargetWindow window;
    int last_frame;
    float time_per_frame;
    std::int64_t want;
  };
  const Case cases[] = {
      {"never hit", {-1, -1, 0, {}, {}, {}, {}}, 149, 0.033f, 0},
      {"hit in frame 13, survived to 149",
       {13, -1, 80, {}, {}, {}, {}},
       149,
       0.033f,
       18},                                                                           // 80 / (137 * 0.033)
      {"killed by its first hit", {13, 13, 100, {}, {}, {}, {}}, 149, 0.033f, 3030},  // 100 / 0.033
      {"hit in 10, killed in 19", {10, 19, 100, {}, {}, {}, {}}, 149, 0.1f, 100},
      {"hit in the last frame", {149, -1, 5, {}, {}, {}, {}}, 149, 0.5f, 10},
      {"no time per frame", {3, -1, 50, {}, {}, {}, {}}, 149, 0.0f, 0},
      {"healing only", {3, -1, -66, {}, {}, {}, {}}, 13, 0.5f, -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sandbox::DamagePerSecond(c.window, c.last_frame, c.time_per_frame), c.want);
  }
}

}  // namespace
}  // namespace wpl::testing
