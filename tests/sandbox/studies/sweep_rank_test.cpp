// A sweep's ranking: variants by their goals' pass rate over the seeds, then by --rank's figure;
// a malformed goal or an unknown rank figure refused before any run.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "csv_columns.h"
#include "studies/sweep.h"
#include "studies/sweep_table.h"

namespace wpl::testing {
namespace {

// Checks ranking at two levels. The sweep tests call RunSweep with the real program and read its
// printed table, its CSV and its errors, then repeat the variants as single runs to compare
// verdicts. The RankVariants tests start no runs: they build variants by hand with chosen figures,
// so that ties, missing values and target roles can be set exactly, and compare the resulting
// order of setting names.
class SweepRankTest : public SandboxTest {};

TEST_F(SweepRankTest, VariantsAreRankedByTheirGoalsPassRateAndEachRunsVerdictIsTheSingleRuns) {
  sandbox::Options options = BaseOptions();
  options.sweep.seeds = "1..2";
  options.run.frames = 60;
  options.sweep.sweeps = {"damage=10,50"};  // 10 is listed first and never kills the crate
  options.run.expect = {"crate destroyed_by 2s"};
  options.sweep.table_path = dir_.File("t.csv");
  std::ostringstream out;
  std::ostringstream err;
  // The sweep exits with kExitOk although one variant fails its goal in both runs; the single runs
  // further down exit with kExitGoalFailed for that same setting.
  ASSERT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitOk) << err.str();
  // Each goal's runs passed, its short name told below, and the runs a goal failed in, with why.
  EXPECT_NE(out.str().find("\nrank  damage  goals (runs)  "), std::string::npos) << out.str();
  // The value 50 is listed second in the sweep but ranks first, so this order can't come from the
  // listing.
  EXPECT_NE(out.str().find("\n   1  50      kill 2/2      "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\n   2  10      kill 0/2      "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\ngoals: kill = crate destroyed_by 2s\nrank 2:\n"
                           "  kill (crate destroyed_by 2s) failed in 2 of 2 runs: seeds 1, 2\n"
                           "    seed 1: crate survived: 40 of 100 damage, last hit shot 6 at 1.716 s\n"),
            std::string::npos)
      << out.str();
  const std::string csv = ReadFileBytes(options.sweep.table_path);
  EXPECT_EQ(ColumnOf(csv, "damage"), (std::vector<std::string>{"50", "10"})) << csv;
  EXPECT_EQ(ColumnOf(csv, "goals pass rate mean"), (std::vector<std::string>{"1", "0"})) << csv;
  // The cell holds a comma, so it is one cell only because the CSV reader honours quotes.
  EXPECT_EQ(ColumnOf(csv, "seeds"), (std::vector<std::string>{"1,2", "1,2"})) << csv;

  for (const auto& [setting, code] :
       {std::pair{"damage=50", sandbox::kExitOk}, {"damage=10", sandbox::kExitGoalFailed}}) {
    for (const std::uint32_t seed : {1u, 2u}) {
      SCOPED_TRACE(std::string(setting) + " seed " + std::to_string(seed));
      sandbox::Options single = BaseOptions();
      single.run.frames = 60;
      single.run.seed = seed;
      single.run.settings = {setting};
      single.run.expect = options.run.expect;
      EXPECT_EQ(RunInProcess(single).code, code);
    }
  }
}

TEST_F(SweepRankTest, MalformedGoalOrUnknownRankFigureIsRefusedBeforeAnyRun) {
  const std::pair<sandbox::Options, const char*> cases[] = {
      {[] {
         sandbox::Options o = BaseOptions();
         // The column counts from 1: "explosions" fills 1 to 10, "<=" 12 and 13, and "lots" begins
         // at 15.
         o.run.expect = {"explosions <= lots"};
         return o;
       }(),
       "laser-sandbox: --expect \"explosions <= lots\": column 15: expected a number, not \"lots\""},
      {[] {
         sandbox::Options o = BaseOptions();
         o.sweep.rank = "explosion";
         return o;
       }(),
       "laser-sandbox: --rank explosion: not a figure of the sweep's table; did you mean \"explosions\"?"},
  };
  // Taken by value because the cases are const and the options are changed below.
  for (auto [options, error] : cases) {
    SCOPED_TRACE(error);
    options.sweep.sweeps = {"damage=10,50"};
    options.run.test_crash = true;  // a run that started would crash the sweep
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitUsage);
    // Searching backwards from position 0 can match only at the start, so this asks that err begin
    // with the message and lets more text follow.
    EXPECT_EQ(err.str().rfind(error, 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

// Builds a variant with one setting and one run per entry of explosions, seeded from 1 up. The
// passed list is stored as given: {true, false} makes a pass rate of one half.
sandbox::VariantRuns Variant(const std::string& setting, std::vector<bool> passed,
                             std::vector<std::int64_t> explosions) {
  sandbox::VariantRuns variant;
  variant.settings = {setting};
  variant.passed = std::move(passed);
  for (std::size_t i = 0; i < explosions.size(); ++i) {
    sandbox::RunFigures run;
    run.seed = static_cast<std::uint32_t>(i + 1);
    run.values = {explosions[i], 0, 0};  // explosions, reflections, peak live beams
    variant.runs.push_back(run);
  }
  return variant;
}

// The variants' first settings in the order RankVariants puts them in by rank.
std::vector<std::string> RankedNames(std::vector<sandbox::VariantRuns> variants, const std::string& rank) {
  std::string error;
  EXPECT_TRUE(sandbox::RankVariants(variants, rank, error)) << error;
  std::vector<std::string> names;
  for (const sandbox::VariantRuns& v : variants) names.push_back(v.settings[0]);
  return names;
}

TEST(RankVariantsTest, PassRateFirstThenTheRankFigureEitherWayEqualsKeepTheirOrder) {
  const std::vector<sandbox::VariantRuns> variants = {
      Variant("a", {true, false}, {10, 10}), Variant("b", {true, true}, {30, 30}),
      Variant("c", {true, false}, {20, 20}), Variant("d", {true, false}, {10, 10})};
  // b passes in full and leads throughout, even under "explosions:low" where its 30 is the worst
  // mean. The others tie at one half, so the figure decides: c has 20, a and d have 10 each and
  // stay in listed order. Ranking by the pass rate itself leaves all three tied, hence a, c, d.
  // Underscores in a rank name stand for the spaces of the column's name.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {"b", "a", "c", "d"}},
      {"explosions", {"b", "c", "a", "d"}},
      {"explosions:low", {"b", "a", "d", "c"}},
      {"goals_pass_rate", {"b", "a", "c", "d"}},
  };
  for (const auto& [rank, order] : cases) EXPECT_EQ(RankedNames(variants, rank), order) << rank;
  std::vector<sandbox::VariantRuns> ranked = variants;
  std::string error;
  // These variants have no targets, so there is no crate damage to rank by, and the call must
  // return false with a message.
  EXPECT_FALSE(sandbox::RankVariants(ranked, "damage crate", error));
  EXPECT_NE(error.find("--rank damage crate: no row of the sweep's table is called that"), std::string::npos)
      << error;
}

// A variant in which the rank figure has no value (its target never destroyed) comes after
// every variant with one, whichever way the figure ranks.
TEST(RankVariantsTest, VariantsWithoutTheRankFigureComeLastEitherWay) {
  // The passed list stays empty for each variant, so goals can't separate them and the rank figure
  // alone sets the order.
  const auto variant = [](const std::string& setting, std::optional<double> destroyed_at) {
    sandbox::VariantRuns v;
    v.settings = {setting};
    sandbox::RunFigures run;
    run.seed = 1;
    run.values = {0, 0, 0};
    sandbox::TargetFigures crate;
    crate.name = "crate";
    crate.values = {0, 0};
    crate.destroyed_at = destroyed_at;
    run.targets.push_back(crate);
    v.runs.push_back(run);
    return v;
  };
  // "never" is listed first on purpose: if a missing value counted as a tie, it would keep that
  // place instead of going last.
  const std::vector<sandbox::VariantRuns> variants = {variant("never", std::nullopt), variant("slow", 3.0),
                                                      variant("fast", 1.0)};
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"destroyed_crate_(s)", {"slow", "fast", "never"}},
      {"destroyed_crate_(s):low", {"fast", "slow", "never"}},
  };
  for (const auto& [rank, order] : cases) EXPECT_EQ(RankedNames(variants, rank), order) << rank;
}

// A friend's damage is best least: ranked by it, the variant that hurt the friend least comes
// first; a foe's damage and a neutral target's keep the highest first.
TEST(RankVariantsTest, AFriendsDamageRanksLeastFirst) {
  // Gives one run three targets, one per role, all with the same damage and each named after its
  // role. "damage friend" and "damage foe" thus rank equal numbers, and only the role can make
  // their orders differ.
  const auto variant = [](const std::string& setting, std::int64_t damage) {
    sandbox::VariantRuns v;
    v.settings = {setting};
    sandbox::RunFigures run;
    run.seed = 1;
    run.values = {0, 0, 0, 0};
    for (const sandbox::TargetRole role :
         {sandbox::TargetRole::kFoe, sandbox::TargetRole::kFriend, sandbox::TargetRole::kNeutral}) {
      sandbox::TargetFigures target;
      target.name = sandbox::RoleName(role);
      target.role = role;
      target.values = {damage, 0};  // damage, dps
      run.targets.push_back(target);
    }
    v.runs.push_back(run);
    return v;
  };
  const std::vector<sandbox::VariantRuns> variants = {variant("low", 10), variant("high", 90)};
  // The suffix ":low" turns round the figure's usual direction; it doesn't always mean least
  // first. For the friend the plain name already puts 10 before 90, so "damage friend:low" puts 90
  // first.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"damage foe", {"high", "low"}},
      {"damage friend", {"low", "high"}},
      {"damage friend:low", {"high", "low"}},
      {"damage neutral", {"high", "low"}},
  };
  for (const auto& [rank, order] : cases) {
    SCOPED_TRACE(rank);
    std::vector<sandbox::VariantRuns> ranked = variants;
    std::string error;
    ASSERT_TRUE(sandbox::RankVariants(ranked, rank, error)) << error;
    EXPECT_EQ((std::vector<std::string>{ranked[0].settings[0], ranked[1].settings[0]}), order);
  }
}

}  // namespace
}  // namespace wpl::testing
