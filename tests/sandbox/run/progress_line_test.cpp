// A long run on the terminal shows its progress line, a hundred steps at most and its last
// frame, ended by a newline; a short one shows none.

#include <gtest/gtest.h>

#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class ProgressLineTest : public SandboxTest {};

TEST_F(ProgressLineTest, ALongRunShowsItsFramesAndAShortOneNothing) {
  struct Case {
    int frames;
    bool shown;
  };
  for (const Case& c : {Case{150, false}, Case{400, true}}) {
    SCOPED_TRACE(c.frames);
    sandbox::Options options = BaseOptions();
    options.run.frames = c.frames;
    options.run.progress = true;
    ::testing::internal::CaptureStderr();
    const SandboxResult run = RunInProcess(options);
    const std::string line = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    if (!c.shown) {
      EXPECT_EQ(line, "");
      continue;
    }
    EXPECT_EQ(line.rfind("\rframe 1/400  beams ", 0), 0u) << line;
    EXPECT_NE(line.find("\rframe 400/400  beams "), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');
    std::size_t steps = 0;
    for (char ch : line) steps += ch == '\r';
    EXPECT_EQ(steps, 101u);  // every 4th frame from the first, and the last
  }
}

}  // namespace
}  // namespace wpl::testing
