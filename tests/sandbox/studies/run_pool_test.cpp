// A sweep's runs on workers: each reply is what the run prints on its own, and a run that crashes
// its worker or hangs past the time limit costs that run only, with no process left behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "../common/sandbox_run.h"
#include "child_processes.h"
#include "cli/child_command_line.h"
#include "studies/run_pool.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace wpl::testing {
namespace {

class RunPoolTest : public SandboxTest {};

TEST_F(RunPoolTest, ACrashedOrHungRunCostsOnlyItsOwnRun) {
  constexpr std::size_t kRuns = 12;
  constexpr std::size_t kCrashes = 4;
  constexpr std::size_t kHangs = 8;
  std::vector<sandbox::PooledRun> runs(kRuns);
  std::vector<std::string> alone(kRuns);  // what each prints as a run of its own
  for (std::size_t i = 0; i < kRuns; ++i) {
    sandbox::Options options = BaseOptions();
    options.run.seed = static_cast<std::uint32_t>(i + 1);
    options.figures = true;
    if (i != kCrashes && i != kHangs) alone[i] = RunInProcess(options).out;
    options.run.test_crash = i == kCrashes;
    options.run.test_hang = i == kHangs;
    runs[i].args = sandbox::ChildCommandLine(options);
  }
  sandbox::PoolSettings settings;
  settings.program = WPL_SANDBOX_EXE;
  settings.workers = 2;
  // Far above a run's time on two busy cores of a sanitizer build; the hang never ends.
#if defined(_WIN32)
  settings.time_limit = std::chrono::milliseconds(8000);  // a worker's start under Wine is slower
#else
  settings.time_limit = std::chrono::milliseconds(4000);
#endif
  settings.folder = dir_.Path();
  std::size_t reported = 0;
  sandbox::RunOnWorkers(settings, runs, [&](std::size_t done) { reported = done; });

  EXPECT_EQ(reported, kRuns);
  for (std::size_t i = 0; i < kRuns; ++i) {
    SCOPED_TRACE(i);
    const sandbox::RunReply& reply = runs[i].reply;
    EXPECT_EQ(runs[i].over_time, i == kHangs);
    if (i == kCrashes || i == kHangs) {
      EXPECT_NE(reply.code, 0);
      EXPECT_EQ(reply.out, "");
      continue;
    }
    EXPECT_EQ(reply.code, 0) << reply.err;
    EXPECT_EQ(reply.out, alone[i]);
    EXPECT_EQ(reply.err, "");
  }
#if !defined(_WIN32)
  EXPECT_EQ(runs[kCrashes].reply.code, -1) << "the crash is a signal";
  EXPECT_TRUE(ChildrenOf(getpid()).empty()) << "a worker outlived the runs";
#endif
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path())) << "a worker's file was left";
}

}  // namespace
}  // namespace wpl::testing
