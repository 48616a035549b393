// Saves and runs of the live page in order: a save does not wait behind a run going, and the
// settings of a run that ends during a save are kept, for the next save to write.

#include "serve/live_session.h"

#include <gtest/gtest.h>

#include <future>

#include "../../../sandbox/os/process.h"
#include "../common/sandbox_run.h"
#include "serve/live_runs.h"

namespace wpl::testing {
namespace {

using namespace std::chrono_literals;

class LiveSessionTest : public SandboxTest {
 protected:
  void SetUp() override {
    WriteFileBytes(module_, ReadFileBytes(ExamplePath("laser.txt")));
    sandbox::Options base = BaseOptions();
    base.run.module_path = module_;
    ASSERT_NE(Platform_MakePrivateFolder(dir_.File("runs").c_str()), 0);
    runs_ = std::make_unique<sandbox::LiveRuns>(base.run, WorkerCommandLine(), WPL_SANDBOX_EXE,
                                                dir_.File("runs"), 60s);
    session_ = std::make_unique<sandbox::LiveSession>(*runs_);
    std::string error;
    ASSERT_EQ(session_->Load(error), 0) << error;
  }

  const std::string module_ = dir_.File("laser.txt");
  std::unique_ptr<sandbox::LiveRuns> runs_;
  std::unique_ptr<sandbox::LiveSession> session_;
};

TEST_F(LiveSessionTest, ASaveDuringARunIsNotHeldBackAndTheRunKeepsItsSettings) {
  ASSERT_EQ(session_->Run(R"({"settings": ["damage=41"], "frames": 40})").body["status"], "done");
  // Long enough for a save to be made while it goes, in every build.
  std::future<sandbox::LiveAnswer> run = std::async(
      std::launch::async, [&] { return session_->Run(R"({"settings": ["damage=99"], "frames": 400000})"); });
  std::this_thread::sleep_for(100ms);
  const sandbox::LiveAnswer saved = session_->Save();
  EXPECT_EQ(saved.body["saved"], true) << saved.body.dump();
  EXPECT_EQ(run.wait_for(0s), std::future_status::timeout) << "the save waited for the run to end";
  const sandbox::LiveAnswer ran = run.get();
  ASSERT_EQ(ran.body["status"], "done") << ran.body.dump();

  EXPECT_EQ(session_->State().body["settings"], nlohmann::json::array({"damage=99"}));
  EXPECT_EQ(session_->Save().body["saved"], true);
  const std::string text = ReadFileBytes(module_);
  EXPECT_NE(text.find("damage = 99"), std::string::npos) << text;
}

}  // namespace
}  // namespace wpl::testing
