// A sweep's table on the terminal: a row per variant within 120 columns, the figures that do not
// fit named in its last line, each number in the tables' one format.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "run/figure_table.h"
#include "studies/figure_number.h"
#include "studies/sweep_table_terminal.h"

namespace wpl::testing {
namespace {

TEST(FigureNumberTest, AtMostThreeDecimalsAndNoTrailingZeros) {
  const std::pair<double, const char*> cases[] = {
      {33, "33"},     {33.5, "33.5"},   {1.86686, "1.867"}, {1.815, "1.815"},         {0.0004, "0"},
      {-0.0004, "0"}, {-2.25, "-2.25"}, {1.9999, "2"},      {123456789, "123456789"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(sandbox::FigureNumber(value), text);
  }
}

// Two variants over two seeds of a scene with many targets: more figures than fit.
std::vector<sandbox::VariantRuns> ManyTargets() {
  std::vector<sandbox::VariantRuns> variants(2);
  for (std::size_t v = 0; v < variants.size(); ++v) {
    variants[v].settings = {"damage=" + std::to_string(10 + 40 * v), "deflect_rnd=4"};
    variants[v].passed = {true, v == 0};
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
      sandbox::GoalVerdict kill;
      kill.text = "crate destroyed";
      kill.pass = variants[v].passed[seed - 1];
      kill.seed = seed;
      kill.cause = kill.pass ? "" : "crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s";
      variants[v].verdicts.push_back({kill});
    }
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
      sandbox::RunFigures run;
      run.seed = seed;
      for (std::size_t f = 0; f < sandbox::SweptRunFigures().size(); ++f)
        run.values.push_back(static_cast<std::int64_t>(10 * f + seed));
      for (const char* name : {"crate", "mirror", "pillar", "barrel", "door", "turret"}) {
        sandbox::TargetFigures target;
        target.name = name;
        target.values.assign(sandbox::SweptTargetFigures().size(), 40 * static_cast<std::int64_t>(seed));
        if (seed == 1) target.destroyed_at = 1.86686;
        run.targets.push_back(target);
      }
      variants[v].runs.push_back(run);
    }
  }
  return variants;
}

TEST(SweepTableTerminalTest, RowsFitTheWidthAndTheLastLineSaysWhereTheRestIs) {
  for (const char* rest_at : {"sweep.csv", ""}) {
    SCOPED_TRACE(rest_at);
    std::ostringstream out;
    sandbox::WriteSweepTable(out, ManyTargets(), rest_at);
    std::istringstream lines(out.str());
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), sandbox::kTableWidth) << line;
      all.push_back(line);
    }
    ASSERT_GE(all.size(), 6u) << out.str();
    EXPECT_EQ(all[0], "seeds 1,2; each figure: mean (min..max) over the seeds");
    // Each goal's runs passed, under the goals' short names.
    EXPECT_EQ(all[1].rfind("rank  damage  deflect_rnd  goals (runs)  explosions  ", 0), 0u) << all[1];
    EXPECT_EQ(all[2].rfind("   1  10      4            kill 2/2      ", 0), 0u) << all[2];
    EXPECT_EQ(all[3].rfind("   2  50      4            kill 1/2      ", 0), 0u) << all[3];
    // The run's figures, then the first target's time destroyed; the targets' damage is left over.
    EXPECT_NE(all[1].find("  bounces  destroyed crate (s)"), std::string::npos) << all[1];
    EXPECT_NE(all[2].find(" 31.5 (31..32)      1.867 in 1 of 2"), std::string::npos) << all[2];
    EXPECT_EQ(all[4].rfind("not shown: ", 0), 0u) << all[4];
    EXPECT_NE(out.str().find(" destroyed turret (s),\n  damage crate,"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" dps turret;"), std::string::npos) << out.str();
    const std::string where = std::string("every figure is in ") +
                              (*rest_at != '\0' ? "sweep.csv" : "the file of --table csv|json FILE");
    // After the table's lines, the goals' names and the failed goals with their seeds and why.
    const auto goals = std::find(all.begin(), all.end(), "goals: kill = crate destroyed");
    ASSERT_NE(goals, all.end()) << out.str();
    const std::string& last = *(goals - 1);
    EXPECT_EQ(last.substr(last.size() - where.size()), where) << last;
    EXPECT_EQ(std::vector<std::string>(goals + 1, all.end()),
              (std::vector<std::string>{
                  "rank 2:", "  kill (crate destroyed) failed in 1 of 2 runs: seed 2",
                  "    seed 2: crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s"}));
  }
}

}  // namespace
}  // namespace wpl::testing
