// Seeds and sweeps: the plan, and a table that is the same in parallel and one by one and
// equals the single runs it is made of.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "studies/sweep.h"
#include "studies/sweep_plan.h"

namespace wpl::testing {
namespace {

TEST(SweepPlanTest, SeedsAndTheProductOfSweeps) {
  sandbox::SweepPlan plan;
  std::string error;
  ASSERT_TRUE(sandbox::PlanSweep("3..5", {"damage=1,2", "deflect_rnd=0,4,8"}, plan, error)) << error;
  EXPECT_EQ(plan.seeds, (std::vector<std::uint32_t>{3, 4, 5}));
  ASSERT_EQ(plan.variants.size(), 6u);
  EXPECT_EQ(plan.variants[0], (std::vector<std::string>{"damage=1", "deflect_rnd=0"}));
  EXPECT_EQ(plan.variants[5], (std::vector<std::string>{"damage=2", "deflect_rnd=8"}));

  ASSERT_TRUE(sandbox::PlanSweep("7,1,4294967295", {}, plan, error)) << error;
  EXPECT_EQ(plan.seeds, (std::vector<std::uint32_t>{7, 1, 4294967295u}));
  EXPECT_EQ(plan.variants.size(), 1u);

  const std::pair<const char*, std::vector<std::string>> bad[] = {
      {"5..3", {}},      {"1..x", {}},     {"-1", {}},     {"1,,2", {}},          {"4294967296", {}},
      {"0..100000", {}}, {"", {"damage"}}, {"", {"=1,2"}}, {"", {"damage=1,,2"}},
  };
  for (const auto& [seeds, sweeps] : bad) {
    SCOPED_TRACE(seeds + (sweeps.empty() ? "" : " " + sweeps[0]));
    EXPECT_FALSE(sandbox::PlanSweep(seeds, sweeps, plan, error));
  }
}

class SweepTest : public SandboxTest {};

TEST_F(SweepTest, TableIsTheSameInParallelAndOneByOneAndEqualsTheSingleRuns) {
  sandbox::Options options = BaseOptions();
  options.seeds = "1..4";
  options.sweeps = {"deflect_rnd=0,6"};
  options.table_format = "json";
  std::string tables[2];
  std::string outs[2];
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    options.jobs = jobs;
    options.table_path = dir_.File("table" + std::to_string(jobs) + ".json");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitOk) << err.str();
    tables[jobs == 1 ? 0 : 1] = ReadFileBytes(options.table_path);
    outs[jobs == 1 ? 0 : 1] = out.str().substr(0, out.str().find("table written"));
  }
  EXPECT_EQ(tables[0], tables[1]);
  EXPECT_EQ(outs[0], outs[1]);

  const nlohmann::json table = nlohmann::json::parse(tables[0]);
  ASSERT_EQ(table.size(), 2u);
  const std::pair<const char*, const char*> figures[] = {
      {"explosions", "explosions"}, {"reflections", "reflections"}, {"peak live beams", "peak live beams"},
      {"damage crate", "crate"},    {"damage mirror", "mirror"},
  };
  bool seeds_differ = false;
  for (std::size_t v = 0; v < 2; ++v) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("variant " + std::to_string(v) + " seed " + std::to_string(seed));
      sandbox::Options single = BaseOptions();
      single.seed = seed;
      single.settings = {table[v]["settings"][0]};
      const SandboxResult run = RunInProcess(single);
      ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
      for (const auto& [figure, label] : figures) {
        const nlohmann::json& row = table[v]["figures"][figure];
        EXPECT_EQ(row["values"][seed - 1].get<double>(), SummaryFigure(run.out, label)) << figure;
        seeds_differ = seeds_differ || row["min"] != row["max"];
      }
    }
  }
  EXPECT_TRUE(seeds_differ) << "the seeds made no difference: the test proves little";
}

TEST_F(SweepTest, FailingRunEndsTheSweepWithItsMessage) {
  sandbox::Options options = BaseOptions();
  options.sweeps = {"damage=5,lots"};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitUsage);
  EXPECT_NE(err.str().find("--set:1: bad number 'lots' for damage"), std::string::npos) << err.str();
  EXPECT_TRUE(out.str().empty()) << out.str();
}

// A variant's value outside its range warns once, however many seeds run it; one in range is quiet.
TEST_F(SweepTest, AVariantOutsideItsRangeWarnsOnce) {
  sandbox::Options options = BaseOptions();
  options.seeds = "1..3";
  options.frames = 2;
  options.sweeps = {"deflects=-1,3,50"};
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitOk) << err.str();
  EXPECT_EQ(
      err.str(),
      "--set:1: warning: deflects -1: a negative count means unlimited bounces (the sensible range is 0 "
      "to 20)\n--set:1: warning: deflects 50 is outside the sensible range 0 to 20\n");
}

// The children are given the parent's scene, even one whose name begins with a dash, and its
// other options (--frames here): the table equals the single runs of that scene and length.
TEST_F(SweepTest, ChildRunsGetTheSceneAfterTheDashesAndTheParentsOptions) {
  WriteFileBytes(dir_.File("-x.json"), ReadFileBytes(ExamplePath("room.json")));
  ASSERT_EQ(RunProgram(dir_.Path(), "--seeds 1..2 --table json t.json --frames 40 -- -x.json"),
            sandbox::kExitOk)
      << ReadFileBytes(dir_.File("err.txt"));
  const nlohmann::json table = nlohmann::json::parse(ReadFileBytes(dir_.File("t.json")));
  ASSERT_EQ(table.size(), 1u);
  for (std::uint32_t seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE(seed);
    sandbox::Options single = BaseOptions();
    single.scene_path = dir_.File("-x.json");
    single.frames = 40;
    single.seed = seed;
    const SandboxResult run = RunInProcess(single);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    for (const char* figure : {"explosions", "reflections"}) {
      EXPECT_EQ(table[0]["figures"][figure]["values"][seed - 1].get<double>(), SummaryFigure(run.out, figure))
          << figure;
    }
  }
  sandbox::Options full = BaseOptions();
  full.scene_path = dir_.File("-x.json");
  full.seed = 1;
  EXPECT_NE(SummaryFigure(RunInProcess(full).out, "explosions"),
            table[0]["figures"]["explosions"]["values"][0])
      << "--frames made no difference: the test proves little";
}

}  // namespace
}  // namespace wpl::testing
