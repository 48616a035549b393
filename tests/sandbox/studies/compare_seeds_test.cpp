// --compare over seeds: each side's mean, their difference and the seeds B is ahead in are those
// of the single runs, each side's goals are counted, and a goal B failed on a seed exits 3.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "studies/figure_number.h"

namespace wpl::testing {
namespace {

class CompareSeedsTest : public SandboxTest {};

struct ComparedRow {
  std::string a, b, difference, ahead;
};

// The row of that label: "  explosions   31.8   0   -31.8  0 of 3 (more)".
ComparedRow RowOf(const std::string& out, const std::string& label) {
  // The newline and two spaces before the label and the space after it make this match a whole
  // label at the start of a row: "crate" does not match the row "damage crate". A missing row
  // gives four empty cells, which then fail the caller's comparisons.
  const std::size_t at = out.find("\n  " + label + " ");
  if (at == std::string::npos) return {};
  // The 3 covers the newline and the two spaces. For "explosions", 10 letters long, the cells
  // begin at at + 13. The search for the line's end starts at at + 1 to step over the newline that
  // began the match.
  std::istringstream row(out.substr(at + 3 + label.size(), out.find('\n', at + 1) - at - 3 - label.size()));
  ComparedRow cells;
  row >> cells.a >> cells.b >> cells.difference;
  // This cell has spaces in it, as in "0 of 3 (more)", so the rest of the line is taken whole.
  std::getline(row >> std::ws, cells.ahead);
  return cells;
}

TEST_F(CompareSeedsTest, MeansDifferenceAndSeedsAheadAreTheSingleRunsAndAFailedGoalExits3) {
  WriteFileBytes(dir_.File("b.txt"),
                 ReadFileBytes(ExamplePath("laser.txt")) + "deflect_rnd = 12\ndamage = 35\n");
  // B fails a seed; both pass every seed; A alone fails one (2 of 3 against B's 3 of 3).
  const std::vector<std::string> goal_cases[] = {
      {"crate destroyed_by 2s"}, {"shots >= 1"}, {"damage crate >= 70"}};
  for (const std::vector<std::string>& expect : goal_cases) {
    SCOPED_TRACE(expect[0]);
    sandbox::Options options = BaseOptions();
    options.run.frames = 60;
    options.sweep.seeds = "1..3";
    options.run.module_path = ExamplePath("laser.txt");
    options.compare_module = dir_.File("b.txt");
    options.run.expect = expect;
    std::ostringstream out;
    std::ostringstream err;
    const int code = sandbox::RunCompare(options, out, err);
    EXPECT_EQ(out.str().rfind("laser-sandbox compare over seeds 1..3 (3 seeds)\n", 0), 0u) << out.str();

    std::vector<SandboxResult> single[2];
    int passed[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        sandbox::Options one = BaseOptions();
        one.run.frames = 60;
        one.run.seed = seed;
        one.run.module_path = side == 0 ? ExamplePath("laser.txt") : dir_.File("b.txt");
        one.run.expect = expect;
        single[side].push_back(RunInProcess(one));
        ASSERT_NE(single[side].back().code, sandbox::kExitUsage) << single[side].back().err;
        passed[side] += single[side].back().code == sandbox::kExitOk ? 1 : 0;
      }
    }
    // B's goals decide the exit code; A's are counted and shown.
    EXPECT_EQ(code, passed[1] == 3 ? sandbox::kExitOk : sandbox::kExitGoalFailed) << err.str();
    EXPECT_NE(out.str().find("  goals passed          A in " + std::to_string(passed[0]) +
                             " of 3 seeds; B in " + std::to_string(passed[1]) + " of 3\n"),
              std::string::npos)
        << out.str();

    const std::pair<const char*, const char*> figures[] = {{"explosions", nullptr},
                                                           {"peak live beams", "fewer"},
                                                           {"crate", "more"},
                                                           {"mirror", "fewer"}};  // the mirror is a friend
    bool b_differs = false;
    for (const auto& [label, way] : figures) {
      SCOPED_TRACE(label);
      double sum[2] = {0, 0};
      int ahead = 0;
      for (std::size_t s = 0; s < 3; ++s) {
        const long long a = SummaryFigure(single[0][s].out, label);
        const long long b = SummaryFigure(single[1][s].out, label);
        sum[0] += static_cast<double>(a);
        sum[1] += static_cast<double>(b);
        ahead += way == nullptr ? 0 : (std::string(way) == "more" ? b > a : b < a);
        b_differs = b_differs || a != b;
      }
      const bool target = std::string(label) == "crate" || std::string(label) == "mirror";
      const ComparedRow row = RowOf(out.str(), target ? "damage " + std::string(label) : label);
      EXPECT_EQ(row.a, sandbox::FigureNumber(sum[0] / 3)) << out.str();
      EXPECT_EQ(row.b, sandbox::FigureNumber(sum[1] / 3));
      const double difference = sum[1] / 3 - sum[0] / 3;
      EXPECT_EQ(row.difference, (difference > 0 ? "+" : "") + sandbox::FigureNumber(difference));
      EXPECT_EQ(row.ahead, way == nullptr ? "-" : std::to_string(ahead) + " of 3 (" + way + ")");
    }
    EXPECT_TRUE(b_differs) << "the sides ran alike: the test proves little";
  }
}

// A time destroyed: B is ahead in a seed where it destroyed a foe A never destroyed; a friend
// neither side destroyed puts B ahead in none.
TEST_F(CompareSeedsTest, BDestroyingAFoeANeverDestroyedIsAheadInThatSeed) {
  WriteFileBytes(dir_.File("b.txt"), ReadFileBytes(ExamplePath("laser.txt")) + "damage = 60\n");
  sandbox::Options options = BaseOptions();
  options.run.frames = 60;
  options.sweep.seeds = "1..2";
  options.run.module_path = ExamplePath("laser.txt");
  options.compare_module = dir_.File("b.txt");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunCompare(options, out, err), sandbox::kExitOk) << err.str();
  const auto ahead_of = [&](const std::string& label) {
    const std::size_t at = out.str().find("\n  " + label + " ");
    if (at == std::string::npos) return std::string();
    const std::string line = out.str().substr(at + 1, out.str().find('\n', at + 1) - at - 1);
    const std::size_t of = line.rfind(" of ");
    return of == std::string::npos ? line : line.substr(line.rfind(' ', of - 1) + 1);
  };
  EXPECT_EQ(ahead_of("destroyed crate (s)"), "2 of 2 (sooner)") << out.str();
  EXPECT_EQ(ahead_of("destroyed mirror (s)"), "0 of 2 (later)") << out.str();
}

// Through the command line: a comparison over seeds runs (it was refused before), and what it
// cannot use is refused by name.
TEST_F(CompareSeedsTest, CommandLineRunsItAndRefusesWhatItCannotUse) {
  WriteFileBytes(dir_.File("b.txt"), ReadFileBytes(ExamplePath("laser.txt")) + "damage = 35\n");
  // The module is named by a relative path, which works because the program is run with the test's
  // directory. The output and error text are read back from files there.
  ASSERT_EQ(RunProgram(dir_.Path(), "--compare b.txt --seeds 1..2 --frames 20 --expect \"shots >= 1\""),
            sandbox::kExitOk)
      << ReadFileBytes(dir_.File("err.txt"));
  std::string out = ReadFileBytes(dir_.File("out.txt"));
  std::erase(out, '\r');  // a Windows program's output is in text mode
  EXPECT_EQ(out.rfind("laser-sandbox compare over seeds 1..2 (2 seeds)\n", 0), 0u) << out;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("sandbox.png")))
      << "a comparison over seeds draws no picture";
  // A null message means only the exit code is checked, as for the range that runs backwards.
  const std::pair<const char*, const char*> refused[] = {
      {"--compare b.txt --seeds 1..2 --jobs 2", "laser-sandbox: --compare cannot be combined with --jobs\n"},
      {"--compare b.txt --seeds 1..2 --html r.html",
       "laser-sandbox: --seeds cannot be combined with --html\n"},
      {"--compare b.txt --seeds 2..1", nullptr},
  };
  for (const auto& [arguments, message] : refused) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunProgram(dir_.Path(), arguments), sandbox::kExitUsage);
    if (message != nullptr) {
      std::string err = ReadFileBytes(dir_.File("err.txt"));
      std::erase(err, '\r');
      EXPECT_EQ(err, message);
    }
  }
}

}  // namespace
}  // namespace wpl::testing
