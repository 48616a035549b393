// A live run that crashes its worker is a failed run with what it wrote, and the next run is
// made by a fresh worker as if nothing had happened; a cancelled run leaves nothing behind.

#include "serve/live_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "../../../sandbox/os/process.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

using namespace std::chrono_literals;

TEST(LiveRunsTest, ACrashedRunFailsAndTheNextRunIsDone) {
  TempDir dir;
  ASSERT_NE(Platform_MakePrivateFolder(dir.File("runs").c_str()), 0);
  sandbox::Options crashing = BaseOptions();
  crashing.run.test_crash = true;
  sandbox::LiveRuns crashes(crashing.run, WorkerCommandLine(), WPL_SANDBOX_EXE, dir.File("runs"), 60s);
  const sandbox::LiveReply crashed = crashes.Run({});
  EXPECT_EQ(crashed.status, sandbox::LiveStatus::kFailed) << crashed.code << crashed.err;
  EXPECT_TRUE(crashed.page.empty());

  sandbox::LiveRuns runs(BaseOptions().run, WorkerCommandLine(), WPL_SANDBOX_EXE, dir.File("runs"), 60s);
  const sandbox::LiveReply done = runs.Run({.settings = {"damage=40"}, .seed = 3, .frames = 40});
  EXPECT_EQ(done.status, sandbox::LiveStatus::kDone) << done.err;
  EXPECT_NE(done.out.find("\"seed\":3"), std::string::npos) << done.out;
  EXPECT_NE(done.page.find("id=\"report-data\""), std::string::npos);
}

// Its worker ended in the middle of writing the run's page, a cancelled run leaves that page's
// temporary file where the system keeps its name (Windows, and file systems without unnamed
// files): it is gone once the run is, not at the server's end.
TEST(LiveRunsTest, ACancelledRunLeavesNoFileInTheFolder) {
  TempDir dir;
  const std::string folder = dir.File("runs");
  ASSERT_NE(Platform_MakePrivateFolder(folder.c_str()), 0);
  sandbox::LiveRuns runs(BaseOptions().run, WorkerCommandLine(), WPL_SANDBOX_EXE, folder, 60s);
  std::future<sandbox::LiveReply> cancelled = std::async(
      std::launch::async, [&] { return runs.Run({.settings = {}, .seed = {}, .frames = 10000000}); });
  std::this_thread::sleep_for(300ms);
  WriteFileBytes(folder + "/~a1B2", "<!doctype html>");  // as the writer's kill left it
  const sandbox::LiveReply done = runs.Run({.settings = {}, .seed = {}, .frames = 40});
  EXPECT_EQ(done.status, sandbox::LiveStatus::kDone) << done.err;
  EXPECT_EQ(cancelled.get().status, sandbox::LiveStatus::kCancelled);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
}  // namespace wpl::testing
