// Every output of a run against a disk that fills up as it is written: the run fails and names
// the file, the old file stays whole, and nothing is left beside it. Runs on every system
// through the platform's fault hook.

#include "run/output_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../../../beside/beside.h"
#include "../common/sandbox_run.h"
#include "studies/exit_codes.h"

namespace wpl::testing {
namespace {

class OutputCheckTest : public SandboxTest {
 protected:
  void TearDown() override {
    beside::SetFinishFailure(false);
    SandboxTest::TearDown();
  }
};

TEST_F(OutputCheckTest, AnOutputThatCannotBeFinishedLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    std::function<void(sandbox::Options&, const std::string&)> ask;
    const char* message;
  };
  const Case cases[] = {
      {"picture", [](sandbox::Options& o, const std::string& p) { o.run.png_path = p; },
       ": writing the picture failed"},
      {"event log", [](sandbox::Options& o, const std::string& p) { o.run.events_path = p; },
       ": writing the event log failed"},
      {"report page", [](sandbox::Options& o, const std::string& p) { o.run.html_path = p; },
       ": cannot write the file"},
      {"saved game",
       [](sandbox::Options& o, const std::string& p) {
         o.run.save_game_path = p;
         o.run.save_at = 10;
       },
       ": cannot write the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_.File("output");
    WriteFileBytes(path, "the old file");
    sandbox::Options options = BaseOptions();
    options.run.frames = 20;
    c.ask(options, path);
    beside::SetFinishFailure(true);
    const SandboxResult run = RunInProcess(options);
    beside::SetFinishFailure(false);
    EXPECT_EQ(run.code, sandbox::kExitFailure);
    EXPECT_NE(run.err.find(path + c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(path), "the old file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1)
        << "no file left beside it";
  }
}

}  // namespace
}  // namespace wpl::testing
