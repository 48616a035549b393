// A live run that crashes its worker is a failed run with what it wrote, and the next run is
// made by a fresh worker as if nothing had happened.

#include "serve/live_runs.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace wpl::testing
