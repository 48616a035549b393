// --compare: both runs of one scene and seed, each as its own run would be, side by side.

#include <gtest/gtest.h>

#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "../picture/decoded_png.h"
#include "cli/messages.h"
#include "cli/program_outputs.h"
#include "studies/compare.h"

namespace wpl::testing {
namespace {

// Runs the comparison through both of its entries, RunCompare with full options and Compare with a
// bare request, and checks exit codes, printed text and the joined picture. Side A is the
// request's own module, side B the second module passed beside it. Expected figures and pixels are
// not stored: single runs made in process with the same seed supply them. The goal and failure
// tests walk small case tables, with module files written to the test's folder.
class CompareTest : public SandboxTest {};

TEST_F(CompareTest, BothColumnsAndHalvesAreTheSingleRuns) {
  WriteFileBytes(dir_.File("b.txt"),
                 ReadFileBytes(ExamplePath("laser.txt")) + "deflect_rnd = 12\ndamage = 35\n");
  sandbox::Options options = BaseOptions();
  options.run.seed = 3;
  options.run.module_path = ExamplePath("laser.txt");
  options.compare_module = dir_.File("b.txt");
  options.run.png_path = dir_.File("compare.png");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunCompare(options, out, err), sandbox::kExitOk) << err.str();
  const std::string comparison = out.str();

  // Index 0 is side A and index 1 side B. Seed and base options match the comparison's, so only
  // the module file tells the two runs apart.
  SandboxResult single[2];
  DecodedPng pictures[2];
  for (int side = 0; side < 2; ++side) {
    sandbox::Options one = BaseOptions();
    one.run.seed = 3;
    one.run.module_path = side == 0 ? ExamplePath("laser.txt") : dir_.File("b.txt");
    one.run.png_path = dir_.File("single" + std::to_string(side) + ".png");
    single[side] = RunInProcess(one);
    ASSERT_EQ(single[side].code, sandbox::kExitOk) << single[side].err;
    pictures[side] = DecodePng(one.run.png_path);
  }
  for (const char* figure : {"shots", "beams by splitting", "reflections", "explosions", "damage messages",
                             "peak live beams", "beams alive at end"}) {
    SCOPED_TRACE(figure);
    // The two spaces before the name and the one after it keep a longer label from matching. For
    // "shots", at + 2 + 5 lands just behind the name, and the stream then skips the padding before
    // each number.
    const std::size_t at = comparison.find(std::string("  ") + figure + " ");
    ASSERT_NE(at, std::string::npos) << comparison;
    std::istringstream row(comparison.substr(at + 2 + std::string(figure).size()));
    long long a = 0, b = 0, difference = 0;
    row >> a >> b >> difference;
    EXPECT_EQ(a, SummaryFigure(single[0].out, figure));
    EXPECT_EQ(b, SummaryFigure(single[1].out, figure));
    EXPECT_EQ(difference, b - a);
  }
  // Guards the checks around it: if both modules gave the same damage, a comparison that ran one
  // module twice could still match both columns.
  EXPECT_NE(SummaryFigure(single[0].out, "crate"), SummaryFigure(single[1].out, "crate"));

  const DecodedPng both = DecodePng(options.run.png_path);
  ASSERT_EQ(both.width, 2 * pictures[0].width);
  ASSERT_EQ(both.height, pictures[0].height);
  // Each half is its run's own picture, but for the divider at the middle.
  const unsigned half = pictures[0].width;
  // Columns takes a first column and a count. With halves 640 wide, the left check covers columns
  // 0 to 638 and the right one 643 to 1279, matched with 3 to 639 of B's own picture. The four
  // columns left out, 639 to 642, are where the divider may be drawn.
  EXPECT_TRUE(both.Columns(0, half - 1) == pictures[0].Columns(0, half - 1));
  EXPECT_TRUE(both.Columns(half + 3, half - 3) == pictures[1].Columns(3, half - 3));
}

// Each side's goals after the comparison; a goal B fails exits 3, as a run's does, while A (the
// module compared with) failing one alone is shown and exits 0.
TEST_F(CompareTest, EachSidesGoalsAreJudgedAndOneBFailsExits3) {
  WriteFileBytes(dir_.File("b.txt"), ReadFileBytes(ExamplePath("laser.txt")) + "damage = 60\n");
  struct Case {
    const char* goal;
    int code;
    const char* a;
    const char* b;
  };
  // A deals the crate 80 damage and B 240, so the limits give all four mixes: both pass, only A
  // fails (150), only B fails (100), both fail (1000). A failed goal's line ends with the measured
  // value in parentheses.
  const Case cases[] = {
      {"shots >= 1", sandbox::kExitOk, "A goals: 1 of 1 passed\n", "B goals: 1 of 1 passed\n"},
      {"damage crate >= 150", sandbox::kExitOk, "A goals: 0 of 1 passed\n  FAIL  damage crate >= 150  (80)\n",
       "B goals: 1 of 1 passed\n"},
      {"damage crate < 100", sandbox::kExitGoalFailed, "A goals: 1 of 1 passed\n",
       "B goals: 0 of 1 passed\n  FAIL  damage crate < 100  (240)\n"},
      {"damage crate > 1000", sandbox::kExitGoalFailed, "A goals: 0 of 1 passed\n",
       "B goals: 0 of 1 passed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    sandbox::Options options = BaseOptions();
    options.run.module_path = ExamplePath("laser.txt");
    options.compare_module = dir_.File("b.txt");
    options.run.expect = {c.goal};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(sandbox::RunCompare(options, out, err), c.code) << err.str();
    EXPECT_NE(out.str().find(c.a), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(c.b), std::string::npos) << out.str();
  }
}

// A side that fails ends the comparison with that run's outcome and messages, then its own.
TEST_F(CompareTest, FailingSideEndsWithItsOutcomeAndSaysWhichSide) {
  WriteFileBytes(dir_.File("bad.txt"), "damage = lots\n");
  struct Case {
    const char* a;
    const char* b;
    const char* last;
  };
  const Case cases[] = {{"bad.txt", "", "the run with module A failed"},
                        {"", "bad.txt", "the run with module B failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    sandbox::RunRequest request;
    request.plugin_path = WPL_PLUGIN_PATH;
    request.frames = 5;
    request.module_path = *c.a != '\0' ? dir_.File(c.a) : ExamplePath("laser.txt");
    std::ostringstream out;
    std::ostringstream err;
    sandbox::StreamDiagnostics diagnostics(err);
    const sandbox::Outcome outcome =
        sandbox::Compare(request, sandbox::ProgramOutputs(),
                         *c.b != '\0' ? dir_.File(c.b) : ExamplePath("laser.txt"), out, diagnostics)
            .outcome;
    EXPECT_EQ(outcome.kind, sandbox::OutcomeKind::BadInput);
    // Must stop the test here: size() is unsigned, so with fewer than two messages the size() - 2
    // below would wrap to a huge index.
    ASSERT_GE(outcome.messages.size(), 2u);
    EXPECT_EQ(outcome.messages[outcome.messages.size() - 2],
              "the module file has errors; nothing was changed");
    EXPECT_EQ(outcome.messages.back(), c.last);
    // The closing message is checked twice, in the returned outcome and as the prefixed line that
    // the diagnostics wrote to err.
    EXPECT_NE(err.str().find(std::string("laser-sandbox: ") + c.last + "\n"), std::string::npos) << err.str();
    // Holds for a bad B too: A's module is sound there, yet nothing about its run may reach out.
    EXPECT_TRUE(out.str().empty()) << out.str();
  }
}

}  // namespace
}  // namespace wpl::testing
