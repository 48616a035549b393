// --find end to end: the values it finds pass when run by themselves and are the same whatever
// the number of workers; they are saved with a backup; no passing values exit 3 naming the goal
// that held the best back; --vary's mistakes are refused before any run; the budget holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class FindTest : public SandboxTest {
 protected:
  // A Windows program's output is in text mode: its lines end as on the other systems here.
  std::string Out() const { return Lines("out.txt"); }
  std::string Err() const { return Lines("err.txt"); }
  std::string Lines(const std::string& name) const {
    std::string text = ReadFileBytes(dir_.File(name));
    std::erase(text, '\r');
    return text;
  }

  // The text after "label" up to the end of its line, in out (the last run's by default).
  std::string LineAfter(const std::string& label, std::string out = {}) const {
    if (out.empty()) out = Out();
    const std::size_t at = out.find(label);
    if (at == std::string::npos) return {};
    const std::size_t from = at + label.size();
    return out.substr(from, out.find('\n', from) - from);
  }
};

#if defined(WPL_HAVE_NLOPT)

// The crate takes 20 a hit from the built-in module: more damage per hit reaches the goal.
const std::string kSmallCase =
    "--find --seeds 1..3 --expect \"damage crate >= 120\" --vary damage=10..80 --vary deflect_rnd=0..8";

TEST_F(FindTest, FoundValuesPassWhenRunByThemselvesAndDoNotDependOnTheWorkers) {
  ASSERT_EQ(RunProgram(dir_.Path(), kSmallCase + " --jobs 1"), 0) << Err();
  const std::string one_worker = Out();
  EXPECT_NE(one_worker.find("laser-sandbox find: values that pass every goal on seeds 1..3, found in "),
            std::string::npos)
      << one_worker;
  EXPECT_NE(one_worker.find("  pass  damage crate >= 120"), std::string::npos) << one_worker;
  ASSERT_EQ(RunProgram(dir_.Path(), kSmallCase + " --jobs 3"), 0) << Err();
  EXPECT_EQ(Out(), one_worker);

  const std::string settings = LineAfter("settings: ");
  ASSERT_NE(settings.find("--set damage="), std::string::npos) << one_worker;
  EXPECT_EQ(settings.find("--set damage=20 "), std::string::npos) << "the module's damage fails the goal";
  ASSERT_EQ(RunProgram(dir_.Path(), "--seeds 1..3 --expect \"damage crate >= 120\" " + settings), 0) << Err();
  EXPECT_NE(Out().find("  crate 3/3  "), std::string::npos) << Out();  // the goal passed on every seed
  // The repeat command names the same seeds, settings and goal.
  const std::string repeat = LineAfter("repeat:   ", one_worker);
  for (const std::string& part : {std::string("--seeds 1..3"), std::string("'--expect=damage crate >= 120'")})
    EXPECT_NE(repeat.find(part), std::string::npos) << repeat;
}

TEST_F(FindTest, SaveModuleWritesTheFoundValuesAfterBackingUpTheOldFile) {
  WriteFileBytes(dir_.File("tuned.txt"), ReadFileBytes(ExamplePath("laser.txt")));
  ASSERT_EQ(RunProgram(dir_.Path(), kSmallCase + " -m tuned.txt --save-module tuned.txt"), 0) << Err();
  const std::string damage = LineAfter("settings: --set damage=");
  ASSERT_FALSE(damage.empty()) << Out();
  const std::string saved = ReadFileBytes(dir_.File("tuned.txt"));
  EXPECT_NE(saved.find("damage = " + damage.substr(0, damage.find(' ')) + "\n"), std::string::npos) << saved;
  EXPECT_NE(Out().find("module file saved to tuned.txt; the old file is backed up as tuned.txt."),
            std::string::npos)
      << Out();
}

TEST_F(FindTest, NoPassingValuesExitThreeNamingTheGoalThatHoldsTheBestBack) {
  ASSERT_EQ(
      RunProgram(dir_.Path(),
                 "--find --seeds 1..2 --budget 20 --expect \"mirror survives\" --expect \"explosions < 0\" "
                 "--vary damage=10..30"),
      3)
      << Err();
  EXPECT_NE(Out().find("laser-sandbox find: no values passed every goal on seeds 1..2 in "),
            std::string::npos)
      << Out();
  EXPECT_NE(Out().find("\nheld back by: explosions < 0 (passed in 0 of "), std::string::npos) << Out();
  EXPECT_EQ(Out().find("held back by: mirror survives"), std::string::npos) << Out();
}

TEST_F(FindTest, TheBudgetIsTheMostRuns) {
  ASSERT_EQ(RunProgram(dir_.Path(),
                       "--find --seeds 1..2 --budget 5 --expect \"explosions < 0\" --vary damage=10..30"),
            3)
      << Err();
  // A point runs its first seed, and its others only once that passed: never past the budget.
  const std::string runs = LineAfter(" in ");
  ASSERT_FALSE(runs.empty()) << Out();
  EXPECT_LE(std::stoi(runs), 5) << Out();
}

TEST_F(FindTest, VaryMistakesAreRefusedBeforeAnyRun) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dammage=1..9", "--vary dammage=1..9: dammage is not a parameter; did you mean \"damage\"?"},
      {"damage=9..1", "--vary damage=9..1: expected KEY=LOW..HIGH (KEY.N for a component), LOW below HIGH"},
      {"damage=1", "--vary damage=1: expected KEY=LOW..HIGH (KEY.N for a component), LOW below HIGH"},
      {"shader=1..9", "--vary shader=1..9: shader is a text, not a number"},
      {"color=1..9", "--vary color=1..9: color has 4 components: vary one, as color.1=LOW..HIGH"},
      {"color.5=1..9", "--vary color.5=1..9: color has 4 components, not 5"},
      {"damage.1=1..9", "--vary damage.1=1..9: damage is one number, with no components"},
  };
  for (const auto& [vary, message] : cases) {
    SCOPED_TRACE(vary);
    EXPECT_EQ(RunProgram(dir_.Path(), "--find --expect \"explosions < 0\" --vary " + vary), 2);
    EXPECT_EQ(Err(), "laser-sandbox: " + message + "\n");
    EXPECT_EQ(Out(), "");
  }
}

TEST_F(FindTest, WithoutGoalsOrWithARunThatFailsTheSearchEndsTellingItOnce) {
  EXPECT_EQ(RunProgram(dir_.Path(), "--find --vary damage=10..30"), 2);
  EXPECT_EQ(Err(), "laser-sandbox: --find needs goals: --expect GOAL, or the scene's \"expect\" list\n");
  EXPECT_EQ(RunProgram(dir_.Path(),
                       "--find --vary damage=10..30 --expect \"explosions < 0\" --time-limit 1 --test-hang"),
            1);
  EXPECT_EQ(
      Err(),
      "laser-sandbox: the run --no-png --set=damage=20 --expect=explosions < 0 --figures --test-hang took "
      "longer than 1 s and was ended\n");
  EXPECT_EQ(Out(), "");
}

TEST_F(FindTest, AComponentOfAColorIsSetWithTheOthersKept) {
  ASSERT_EQ(RunProgram(dir_.Path(), "--find --budget 3 --expect \"explosions < 0\" --vary color.2=0..10"), 3)
      << Err();
  EXPECT_NE(Out().find("settings: --set 'color=255 "), std::string::npos) << Out();
  EXPECT_NE(Out().find(" 64 32'\n"), std::string::npos) << Out();
}

#else

TEST_F(FindTest, IsRefusedWhereTheSearchLibraryIsNotBuilt) {
  EXPECT_EQ(RunProgram(dir_.Path(), "--find --expect \"explosions < 0\" --vary damage=1..9"), 2);
  EXPECT_EQ(Err(),
            "laser-sandbox: --find is not in this build of laser-sandbox: its search library (NLopt) has no "
            "Windows build\n");
}

#endif

}  // namespace
}  // namespace wpl::testing
