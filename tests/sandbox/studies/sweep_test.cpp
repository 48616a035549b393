// Seeds and sweeps: the plan, a table that is the same in parallel and one by one and equals the
// single runs it is made of byte for byte, a run that fails or hangs reported, and a sweep ended
// by Ctrl-C or SIGTERM that leaves no process and no folder behind.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "../../../sandbox/os/process.h"
#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "child_processes.h"
#include "run/run_figures.h"
#include "studies/sweep.h"
#include "studies/sweep_plan.h"
#include "studies/sweep_table_files.h"
#include "studies/sweep_table_terminal.h"

#if !defined(_WIN32)
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#endif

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
  options.sweep.seeds = "1..4";
  options.sweep.sweeps = {"deflect_rnd=0,6"};
  options.sweep.table_format = "json";
  std::string tables[2];
  std::string outs[2];
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    options.sweep.jobs = jobs;
    options.sweep.table_path = dir_.File("table.json");  // the same name: the table's last line names it
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitOk) << err.str();
    tables[jobs == 1 ? 0 : 1] = ReadFileBytes(options.sweep.table_path);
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
      single.run.seed = seed;
      single.run.settings = {table[v]["settings"][0]};
      const SandboxResult run = RunInProcess(single);
      ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
      for (const auto& [figure, label] : figures) {
        const nlohmann::json& row = table[v]["figures"][figure];
        EXPECT_EQ(row["values"][seed - 1]["seed"], seed) << figure;
        EXPECT_EQ(row["values"][seed - 1]["value"].get<double>(), SummaryFigure(run.out, label)) << figure;
        seeds_differ = seeds_differ || row["min"] != row["max"];
      }
    }
  }
  EXPECT_TRUE(seeds_differ) << "the seeds made no difference: the test proves little";
}

// Fifty runs on two workers give the bytes of the table made of the same runs each on its own.
TEST_F(SweepTest, WorkersGiveTheTableOfTheSingleRunsByteForByte) {
  sandbox::Options options = BaseOptions();
  options.sweep.seeds = "1..25";
  options.sweep.sweeps = {"deflect_rnd=0,6"};
  options.sweep.jobs = 2;
  options.sweep.table_format = "json";
  options.sweep.table_path = dir_.File("table.json");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitOk) << err.str();

  std::vector<sandbox::VariantRuns> variants(2);
  for (std::size_t v = 0; v < variants.size(); ++v) {
    variants[v].settings = {v == 0 ? "deflect_rnd=0" : "deflect_rnd=6"};
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
      sandbox::Options single = BaseOptions();
      single.run.seed = seed;
      single.run.settings = variants[v].settings;
      single.figures = true;
      const SandboxResult run = RunInProcess(single);
      ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
      ASSERT_TRUE(sandbox::ReadFigures(run.out, variants[v].runs.emplace_back())) << run.out;
    }
  }
  std::ostringstream expected;
  expected << "laser-sandbox sweep: 2 variants, 50 runs\n";
  sandbox::WriteSweepTable(expected, variants, options.sweep.table_path);
  expected << "table written to " << options.sweep.table_path << "\n";
  EXPECT_EQ(out.str(), expected.str());
  std::string error;
  ASSERT_TRUE(sandbox::WriteTableFile(dir_.File("expected.json"), "json", variants, error)) << error;
  EXPECT_EQ(ReadFileBytes(options.sweep.table_path), ReadFileBytes(dir_.File("expected.json")));
}

// A run that crashes its worker, or one that takes longer than the time limit, ends the sweep
// with a message that names it, as a run that fails does.
TEST_F(SweepTest, CrashedOrHungRunEndsTheSweepNamingIt) {
  struct Case {
    const char* name;
    bool crash;
    std::optional<int> frames;
    const char* message;
  };
  const Case cases[] = {
      {"crash", true, std::nullopt, "--no-png --figures --test-crash failed (exit code "},
      {"hang", false, 10'000'000, "--frames=10000000 --no-png --figures took longer than 1 s and was ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox::Options options = BaseOptions();
    options.sweep.seeds = "1..2";
    options.sweep.time_limit = 1;
    options.run.test_crash = c.crash;
    options.run.frames = c.frames;
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitFailure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(err.str().find("laser-sandbox: the run --plugin="), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

// Ctrl-C and SIGTERM end the workers (by their ids, so a hung run too), and the sweep removes
// its folder, made for this user alone, before it ends as the signal would have ended it.
TEST_F(SweepTest, InterruptedSweepLeavesNoProcessAndNoFolder) {
#if defined(_WIN32)
  GTEST_SKIP() << "Ctrl-C reaches only a process that shares the sender's console, and the test's child "
                  "has none; Windows has no SIGTERM";
#else
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const TempDir temp;
    // The sweep makes its folder in TMPDIR; its children inherit the variable too.
    const char* before = std::getenv("TMPDIR");
    const std::string kept = before != nullptr ? before : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);
    const char* argv[] = {WPL_SANDBOX_EXE, "--plugin", WPL_PLUGIN_PATH, "--seeds", "1..4", "--jobs", "2",
                          "--frames",      "10000000", "--time-limit",  "60",      nullptr};
    const long long sweep =
        Platform_StartProcess(argv, dir_.File("out.txt").c_str(), dir_.File("err.txt").c_str());
    if (before != nullptr) {
      setenv("TMPDIR", kept.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    ASSERT_NE(sweep, 0);

    // Until both workers run, each with its file in the sweep's folder.
    const auto [workers, folder] = WaitForWorkers(static_cast<long>(sweep), temp.Path(), 2);
    ASSERT_EQ(workers.size(), 2u);
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    kill(static_cast<pid_t>(sweep), signal);
    EXPECT_EQ(Platform_WaitProcess(sweep), -1) << "it ends as the signal ends it";
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    for (const long worker : workers) EXPECT_TRUE(ProcessGone(worker)) << worker;
    EXPECT_EQ(ReadFileBytes(dir_.File("out.txt")), "");
  }
#endif
}

// A key that is no parameter, or a value the reader refuses, is the sweep's own mistake: told
// before any run (a run would crash here), naming the sweep and not a child's arguments.
TEST_F(SweepTest, BadKeyOrValueIsRefusedBeforeAnyRunNamingTheSweep) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"dammage=5,10"},
       "laser-sandbox: --sweep dammage=5,10: dammage is not a parameter; did you mean \"damage\"?\n"},
      {{"damage=5,lots"}, "laser-sandbox: --sweep damage=5,lots: bad number 'lots' for damage\n"},
      {{"damage=5", "deflects=1,2.5"},
       "laser-sandbox: --sweep deflects=1,2.5: bad number '2.5' for deflects\n"},
  };
  for (const auto& [sweeps, message] : cases) {
    SCOPED_TRACE(sweeps.back());
    sandbox::Options options = BaseOptions();
    options.sweep.sweeps = sweeps;
    options.run.settings = {"deflect_rnd=2"};
    options.run.test_crash = true;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitUsage);
    EXPECT_EQ(err.str(), message);
    EXPECT_TRUE(out.str().empty()) << out.str();
  }
}

// A variant's value outside its range warns once, however many seeds run it; one in range is quiet.
TEST_F(SweepTest, AVariantOutsideItsRangeWarnsOnce) {
  sandbox::Options options = BaseOptions();
  options.sweep.seeds = "1..3";
  options.run.frames = 2;
  options.sweep.sweeps = {"deflects=-1,3,50"};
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
    single.run.scene_path = dir_.File("-x.json");
    single.run.frames = 40;
    single.run.seed = seed;
    const SandboxResult run = RunInProcess(single);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    for (const char* figure : {"explosions", "reflections"}) {
      EXPECT_EQ(table[0]["figures"][figure]["values"][seed - 1]["value"].get<double>(),
                SummaryFigure(run.out, figure))
          << figure;
    }
  }
  sandbox::Options full = BaseOptions();
  full.run.scene_path = dir_.File("-x.json");
  full.run.seed = 1;
  EXPECT_NE(SummaryFigure(RunInProcess(full).out, "explosions"),
            table[0]["figures"]["explosions"]["values"][0]["value"])
      << "--frames made no difference: the test proves little";
}

}  // namespace
}  // namespace wpl::testing
