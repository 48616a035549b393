// The built-in run, draw calls included, is the same byte for byte on every build: 64-bit and
// 32-bit, optimised or not, with or without sanitizers. A change that moves any beam, color or
// event shows here first; when the change is meant, regenerate the file with
//   laser-sandbox --no-png --events-draw --events tests/sandbox/golden/builtin_events.jsonl

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class GoldenRun : public HostTest {};

TEST_F(GoldenRun, BuiltInSceneLogsTheRecordedEvents) {
  TempDir dir;
  const SandboxResult run = RunBuiltInWithEvents(dir.File("events.jsonl"));
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;

  std::istringstream got(ReadFileBytes(dir.File("events.jsonl")));
  std::istringstream want(
      ReadFileBytes(std::string(WPL_SOURCE_DIR) + "/tests/sandbox/golden/builtin_events.jsonl"));
  std::string got_line;
  std::string want_line;
  for (int line = 1;; ++line) {
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    const bool more_want = static_cast<bool>(std::getline(want, want_line));
    if (!more_got && !more_want) break;
    ASSERT_EQ(more_got, more_want) << "the logs differ in length at line " << line;
    ASSERT_EQ(got_line, want_line) << "first difference at line " << line;
  }
}

}  // namespace
}  // namespace wpl::testing
