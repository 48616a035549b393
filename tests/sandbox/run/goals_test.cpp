// Goals: each expression's verdict and measured value on the built-in run, malformed goals
// refused before the run with the place of the fault, the exit code of a failed goal, and a
// scene's "expect" list beside the command line's.

#include "run/goals.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// Adds nothing to SandboxTest but a suite name. The tests share one path: put goals into the
// options or the scene, run in process, then check the exit code and either the verdict lines or
// the error text.
class GoalsTest : public SandboxTest {};

// The verdict line of goal in a run's output: "  pass  <goal>  (<measured>)", the goal padded.
std::string VerdictLine(const std::string& out, const std::string& goal) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Both markers are eight characters long, which is why the goal is looked for at offset 8. A
    // line that passes this check is at least that long, so the compare below can't start past its
    // end.
    if (line.rfind("  pass  ", 0) != 0 && line.rfind("  FAIL  ", 0) != 0) continue;
    if (line.compare(8, goal.size(), goal) != 0) continue;
    // One goal can begin another, so after the text there must be at least one space and then the
    // bracket. Looking for "crate destroyed" in the line of "crate destroyed_by 2s" stops at the
    // underscore, right where the goal ends, and that line is passed over.
    const std::size_t open = line.find_first_not_of(' ', 8 + goal.size());
    if (open != std::string::npos && open > 8 + goal.size() && line[open] == '(') return line;
  }
  // No such line gives an empty string, which fails the callers' checks.
  return {};
}

TEST_F(GoalsTest, EachGoalOfTheBuiltInRunIsJudgedOnItsFigures) {
  // The built-in run: 33 explosions, 80 damage on the crate, neither target destroyed, a beam
  // of three bounces, and 80 damage from frame 13 to 149 on the crate: 18 a second.
  struct Case {
    const char* goal;
    bool pass;
    const char* measured;
  };
  // A null measured value leaves the figure unpinned and checks the verdict alone. Goals are
  // looked up as typed, so "explosions<40" must be both accepted and printed without its spaces.
  // Frames 13 to 149 last about 4.5 s, and 80 damage over that time comes to the 18 a second
  // expected here.
  const Case cases[] = {
      {"explosions <= 40", true, "33"},
      {"explosions<40", true, "33"},
      {"explosions > 33", false, "33"},
      {"explosions == 33", true, "33"},
      {"explosions != 33", false, "33"},
      {"peak_live_beams >= 1", true, nullptr},
      {"damage crate >= 80", true, "80"},
      {"damage crate > 80", false, "80"},
      {"crate destroyed_by 2s", false, "survived"},
      {"crate destroyed", false, "survived"},
      {"crate survives", true, "survived"},
      {"mirror survives", true, "survived"},
      {"bounces <= 2", false, "3"},
      {"bounces <= 3", true, "3"},
      {"dps crate >= 18", true, "18"},
      {"dps mirror == 0", true, "0"},
  };
  sandbox::Options options = BaseOptions();
  // All goals go into one run, so a failed goal must not keep the later ones from being judged,
  // and goals with a common beginning must each get their own line.
  for (const Case& c : cases) options.run.expect.push_back(c.goal);
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitGoalFailed) << run.err;
  // The table's numbers hold only for this run. If the explosions differ, the test stops here
  // instead of reporting a string of wrong verdicts.
  ASSERT_EQ(SummaryFigure(run.out, "explosions"), 33);
  EXPECT_NE(run.out.find("goals: 10 of 16 passed\n"), std::string::npos) << run.out;
  EXPECT_LT(run.out.find("warnings"), run.out.find("goals:"));  // after the summary
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    const std::string line = VerdictLine(run.out, c.goal);
    ASSERT_FALSE(line.empty()) << run.out;
    EXPECT_EQ(line.substr(0, 8), c.pass ? "  pass  " : "  FAIL  ");
    if (c.measured != nullptr) {
      EXPECT_NE(line.find(std::string("(") + c.measured + ")"), std::string::npos) << line;
    }
  }
}

TEST_F(GoalsTest, AllGoalsPassedExitsZeroAndAFailedOneThree) {
  sandbox::Options options = BaseOptions();
  options.run.expect = {"explosions <= 40", "mirror survives"};
  EXPECT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  // The two passing goals stay in the list, so one failure among passes is enough to change the
  // exit code.
  options.run.expect.push_back("crate destroyed_by 2s");
  const SandboxResult failed = RunInProcess(options);
  EXPECT_EQ(failed.code, sandbox::kExitGoalFailed);
  // The cause must be on the very next line, so the verdict and the cause are matched as one piece
  // of text.
  EXPECT_NE(failed.out.find("FAIL  crate destroyed_by 2s  (survived)\n"
                            "        seed 1: crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s\n"),
            std::string::npos)
      << failed.out;
  // With the figures line, the verdicts are a key of it.
  options.figures = true;
  const SandboxResult line = RunInProcess(options);
  EXPECT_EQ(line.code, sandbox::kExitGoalFailed);
  // The margin is the distance to the limit, 40 - 33 = 7. A passed goal keeps the cause key, with
  // an empty string.
  EXPECT_NE(
      line.out.find(
          R"("goals":[{"cause":"","goal":"explosions <= 40","margin":7.0,"measured":"33","pass":true,"seed":1,"value":33.0})"),
      std::string::npos)
      << line.out;
}

TEST_F(GoalsTest, ATargetDestroyedBeforeTheFirstFrameFailsItsKillGoalsAndHasNoDps) {
  // The built-in room with the crate at or below 0 health from the start: it still takes the
  // room's hits, but no shot destroyed it and no rate of damage means anything for it.
  const std::string room = ReadFileBytes(ExamplePath("room.json"));
  const std::size_t at = room.find("\"health\": 100");
  ASSERT_NE(at, std::string::npos);
  // Zero and a negative health both count as destroyed from the start.
  for (const char* health : {"0", "-5"}) {
    SCOPED_TRACE(health);
    const std::string path = dir_.File("room.json");
    // 13 is the length of the text found above, from its first quote to the last digit of 100. The
    // replacement works on a copy, so the second round finds the original text at the same place.
    WriteFileBytes(path, std::string(room).replace(at, 13, std::string("\"health\": ") + health));
    sandbox::Options options = BaseOptions();
    options.run.scene_path = path;
    options.run.module_path = ExamplePath("laser.txt");
    // Only the mirror's goal can pass. The crate counts neither as killed in the run nor as having
    // survived it, so its three goals fail together.
    options.run.expect = {"crate destroyed_by 3s", "crate destroyed", "crate survives", "mirror survives"};
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitGoalFailed) << run.err;
    EXPECT_NE(run.out.find("goals: 1 of 4 passed\n"), std::string::npos) << run.out;
    for (const char* goal : {"crate destroyed_by 3s", "crate destroyed", "crate survives"}) {
      SCOPED_TRACE(goal);
      const std::string line = VerdictLine(run.out, goal);
      EXPECT_EQ(line.substr(0, 8), "  FAIL  ") << run.out;
      EXPECT_NE(line.find("(destroyed before the first frame)"), std::string::npos) << line;
    }
    const std::size_t dps = run.out.find("  damage per second");
    ASSERT_NE(dps, std::string::npos) << run.out;
    // The search starts at the heading, so a crate row in an earlier section can't be taken for
    // the damage rate's.
    const std::size_t crate = run.out.find("    crate", dps);
    ASSERT_NE(crate, std::string::npos) << run.out;
    // The row is cut at its line end and compared whole, so a number after the reason would fail
    // too.
    EXPECT_EQ(run.out.substr(crate, run.out.find('\n', crate) - crate),
              "    crate               none: destroyed before the first frame");
  }
}

// Why each failed goal failed, told on the line below it: the seed, and for a figure of a
// target, a kill or a survival the hit that decided it, on the run's one clock. Over the built-in
// room (its mirror a friend), the storm, and the room with its crate a friend too.
TEST_F(GoalsTest, AFailedGoalNamesItsSeedAndTheHitThatDecidedIt) {
  const std::string room = ReadFileBytes(ExamplePath("room.json"));
  // The match takes in the reflective key as well as the health, to pick out the crate. The text
  // is put back unchanged with the role added after it.
  const std::string crate = "\"reflective\": false, \"health\": 100";
  ASSERT_NE(room.find(crate), std::string::npos);
  const std::string friends = dir_.File("friends.json");
  WriteFileBytes(friends,
                 std::string(room).replace(room.find(crate), crate.size(), crate + ", \"role\": \"friend\""));
  const std::string storm = ExamplePath("storm.json");
  struct Case {
    std::string scene;  // empty: the built-in room
    std::vector<std::string> settings;
    const char* goal;
    const char* cause;  // null: it passes
  };
  // Times are taken at a frame's end on a clock of 33 ms a frame: frame 13 gives 14 * 0.033 =
  // 0.462 s and frame 42 gives 43 * 0.033 = 1.419 s. A target's damage or hits above the limit
  // name the hit that decided it, while too little damage gives the total and the last hit.
  // Bounces and reflections have no such hit and give only their value.
  const Case cases[] = {
      {"",
       {},
       "crate destroyed_by 2s",
       "seed 1: crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s"},
      {"", {}, "crate destroyed", "seed 1: crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s"},
      {"",
       {"damage=60"},
       "crate destroyed_by 1s",
       "seed 1: crate destroyed by shot 3 at frame 42 (1.419 s), later than 1 s"},
      // A kill exactly at its bound meets it, the game clock read to the millisecond.
      {"", {"damage=60"}, "crate destroyed_by 1.419s", nullptr},
      {"",
       {"damage=60"},
       "crate destroyed_by 1.418s",
       "seed 1: crate destroyed by shot 3 at frame 42 (1.419 s), later than 1.418 s"},
      {"", {"damage=60"}, "crate survives", "seed 1: crate destroyed by shot 3 at frame 42 (1.419 s)"},
      {"",
       {},
       "damage crate >= 100",
       "seed 1: crate took 80 damage in 6 hits, last hit shot 6 at frame 51 (1.716 s)"},
      {"",
       {"splash_radius=6"},
       "damage mirror == 0",
       "seed 1: mirror damaged by the splash of shot 1 at frame 13 (0.462 s)"},
      {"",
       {"splash_radius=6"},
       "friends unharmed",
       "seed 1: mirror damaged by the splash of shot 1 at frame 13 (0.462 s)"},
      {"", {}, "friends unharmed", nullptr},
      // The mirror takes one splash of no damage and turns two beams.
      {"", {}, "hits mirror == 0", "seed 1: mirror hit by the splash of shot 2 at frame 31 (1.056 s)"},
      {"", {}, "hits mirror == 1", nullptr},
      {"", {}, "reflections mirror == 2", nullptr},
      {"", {}, "reflections mirror < 2", "seed 1: reflections mirror was 2"},
      {"", {}, "reflections crate == 0", nullptr},
      {"", {}, "bounces <= 2", "seed 1: bounces was 3"},
      {"",
       {},
       "dps mirror > 0",
       "seed 1: mirror took 0 damage in 1 hit, last hit the splash of shot 2 at frame 31 (1.056 s)"},
      {storm, {}, "core survives", "seed 7: core destroyed by shot 1 at frame 80 (2.673 s)"},
      {storm,
       {},
       "core destroyed_by 0.5s",
       "seed 7: core destroyed by shot 1 at frame 80 (2.673 s), later than 0.5 s"},
      {storm, {}, "damage core <= 100", "seed 7: core damaged by shot 1 at frame 18 (0.627 s)"},
      {storm, {}, "friends unharmed", nullptr},
      {friends, {}, "friends unharmed", "seed 1: crate damaged by shot 1 at frame 13 (0.462 s)"},
      {friends,
       {"splash_radius=6"},
       "friends unharmed",
       "seed 1: crate damaged by shot 1 at frame 13 (0.462 s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal + (c.scene.empty() ? std::string() : " in " + c.scene));
    sandbox::Options options = BaseOptions();
    // An empty scene keeps the paths BaseOptions set. The room with two friends runs the same
    // module as the plain room; only the storm has its own.
    if (!c.scene.empty()) {
      options.run.scene_path = c.scene;
      options.run.module_path = ExamplePath(c.scene == storm ? "storm.txt" : "laser.txt");
    }
    options.run.settings = c.settings;
    options.run.expect = {c.goal};
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, c.cause == nullptr ? sandbox::kExitOk : sandbox::kExitGoalFailed)
        << run.err << run.out;
    const std::string line = VerdictLine(run.out, c.goal);
    ASSERT_FALSE(line.empty()) << run.out;
    // The extra 1 steps over the newline, so this is the start of the line below the verdict.
    const std::size_t next = run.out.find(line) + line.size() + 1;
    const std::string below = run.out.substr(next, run.out.find('\n', next) - next);
    if (c.cause == nullptr) {
      // A passed goal must have no cause line; whatever else follows it is left open.
      EXPECT_NE(below.rfind("        seed", 0), 0u) << below;
      continue;
    }
    EXPECT_EQ(below, std::string("        ") + c.cause);
    // The figures line carries the same seed and cause.
    options.figures = true;
    // A second run is needed because the figures option changes what the run prints.
    const SandboxResult figures = RunInProcess(options);
    // Cuts off the "seed 1: " in front, up to the first colon and the space after it, because the
    // figures line holds the seed under a key of its own.
    const std::string cause = std::string(c.cause).substr(std::string(c.cause).find(':') + 2);
    EXPECT_NE(figures.out.find("\"cause\":\"" + cause + "\""), std::string::npos) << figures.out;
  }
}

TEST_F(GoalsTest, MalformedGoalIsRefusedBeforeTheRunWithItsColumn) {
  // Columns count from 1, and something missing is placed just past the text: "explosions" has 10
  // characters, so its missing comparison is at column 11. In "damage crat >= 1" the fault is the
  // target, at column 8. The newline ending the error for "crate destroyed 2s" checks that no
  // suggestion follows, unlike in the case before it.
  const std::pair<const char*, const char*> cases[] = {
      {"", "column 1: empty goal"},
      {"explosions", "column 11: expected a comparison"},
      {"explosions => 4", "column 12: unknown comparison \"=>\""},
      {"explosions <=", "column 14: expected a number after \"<=\""},
      {"explosions <= many", "column 15: expected a number, not \"many\""},
      {"explosions <= 4 5", "column 17: nothing may follow the number"},
      {"<= 4", "column 1: name a figure before \"<=\""},
      {"explosion <= 4", "column 1: unknown figure \"explosion\"; did you mean \"explosions\"?"},
      {"bounce <= 2", "column 1: unknown figure \"bounce\"; did you mean \"bounces\"?"},
      {"crate destroyed_by 2", "column 20: expected a time in seconds"},
      {"crate destroyed_by", "column 19: expected a time in seconds"},
      {"crate destroyed_by -1s", "column 20: expected a time in seconds"},
      {"crate destroyed_by 2s soon", "column 23: nothing may follow the time"},
      {"survives", "column 1: name a target before \"survives\""},
      {"mirror survives today", "column 17: nothing may follow \"survives\""},
      {"crate destroyed by 2s",
       "column 17: nothing may follow \"destroyed\"; did you mean \"destroyed_by\"?"},
      {"crate destroyed 2s", "column 17: nothing may follow \"destroyed\"\n"},
      {"crat survives", "column 1: no target \"crat\" in the scene; did you mean \"crate\"?"},
      {"damage crat >= 1", "column 8: no target \"crat\" in the scene; did you mean \"crate\"?"},
  };
  for (const auto& [goal, error] : cases) {
    SCOPED_TRACE(goal);
    sandbox::Options options = BaseOptions();
    // The valid goal in front shows that one bad goal refuses the whole run, and that the error
    // quotes the goal at fault.
    options.run.expect = {"explosions >= 0", goal};
    options.run.events_path = dir_.File("events.jsonl");
    const SandboxResult run = RunInProcess(options);
    EXPECT_EQ(run.code, sandbox::kExitUsage);
    EXPECT_NE(run.err.find(std::string("laser-sandbox: --expect \"") + goal + "\": " + error),
              std::string::npos)
        << run.err;
    // The refusal goes to the error output alone, without a partial summary.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(options.run.events_path), "");  // nothing ran
  }
}

TEST_F(GoalsTest, SceneGoalsAreJudgedBeforeTheCommandLinesAndNamedByTheirPlace) {
  const std::string scene = ReadFileBytes(ExamplePath("room.json"));
  // The last character, apart from a newline, must be the scene's own closing brace, because the
  // lambda below cuts the text at the last brace and adds the expect key there.
  ASSERT_EQ(scene.back() == '\n' ? scene[scene.size() - 2] : scene.back(), '}');
  const auto with = [&](const std::string& expect) {
    const std::string path = dir_.File("room.json");
    WriteFileBytes(path, scene.substr(0, scene.rfind('}')) + ", \"expect\": " + expect + "}\n");
    sandbox::Options options = BaseOptions();
    options.run.scene_path = path;
    options.run.module_path = ExamplePath("laser.txt");
    // Each scene is run with this goal from the command line too, so the order of the two sources
    // can be seen in the output.
    options.run.expect = {"explosions >= 0"};
    return RunInProcess(options);
  };
  const SandboxResult good = with(R"(["crate survives", "explosions >= 1"])");
  // Only a usage error is ruled out: a failed goal would still print its verdict, and the order of
  // the verdicts is what counts here.
  ASSERT_NE(good.code, sandbox::kExitUsage) << good.err;
  EXPECT_LT(good.out.find("crate survives"), good.out.find("explosions >= 1"));
  EXPECT_LT(good.out.find("explosions >= 1"), good.out.find("explosions >= 0"));

  // The place in the list counts from 0 and the column from 1: the second goal is expect[1], and
  // its 12 characters put the missing number at column 13. An entry that isn't a string has a
  // place but no column, and a value that isn't an array has neither.
  const std::pair<const char*, const char*> bad[] = {
      {R"(["crate survives", "explosions <"])", "room.json: expect[1]: column 13: expected a number"},
      {R"(["crate survives", 3])", "room.json: expect[1]: expected a goal as a string"},
      {R"("crate survives")", "room.json: expect: expected an array of goals"},
  };
  for (const auto& [expect, error] : bad) {
    SCOPED_TRACE(expect);
    const SandboxResult run = with(expect);
    EXPECT_EQ(run.code, sandbox::kExitUsage);
    EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace wpl::testing
