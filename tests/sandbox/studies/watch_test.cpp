// --watch: one rerun per change of the module file, what moved between runs, Ctrl-C ends it.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "../../../sandbox/os/process.h"
#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "run/run_tally.h"
#include "studies/watch_loop.h"

namespace wpl::testing {
namespace {

// Counts the places where `what` starts in the text. The search resumes one character after each
// find, so overlapping matches count too.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Runs the real program as a child that writes to out.txt, and follows it only through that file:
// the summaries and wait lines in it tell how many runs are done.
class WatchTest : public SandboxTest {
 protected:
  // Waits up to a bound for the child's output to hold `summaries` summaries and a wait line after them.
  bool WaitForSummaries(std::size_t summaries) {
    // 400 polls with 50 ms between them give the child about 20 s before the wait counts as
    // failed.
    for (int i = 0; i < 400; ++i) {
      const std::string out = ReadFileBytes(dir_.File("out.txt"));
      // Counts are totals since the start, so the second run needs two of each. The wait line is
      // required as well because a summary's title alone may be read while the rest of its run is
      // still being written.
      if (Count(out, "laser-sandbox summary") >= summaries && Count(out, "(Ctrl-C ends)") >= summaries)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(WatchTest, EachChangeRunsOnceMoreAndCtrlCEndsCleanly) {
#if defined(_WIN32)
  GTEST_SKIP() << "Ctrl-C reaches only a process that shares the sender's console, and the test's child "
                  "has none";
#else
  // The watched module is a copy in the test's folder, so the edits below leave the example file
  // as it is.
  const std::string module = dir_.File("laser.txt");
  const std::string base = ReadFileBytes(ExamplePath("laser.txt"));
  WriteFileBytes(module, base);
  const std::string out_path = dir_.File("out.txt");
  const std::string err_path = dir_.File("err.txt");
  const char* argv[] = {WPL_SANDBOX_EXE, "--plugin", WPL_PLUGIN_PATH, "-m",      module.c_str(),
                        "--frames",      "60",       "--no-png",      "--watch", nullptr};
  const long long child = Platform_StartProcess(argv, out_path.c_str(), err_path.c_str());
  ASSERT_NE(child, 0);
  // Each edit is made only once the run before it is complete; otherwise two edits could fall into
  // one rerun. A timeout is kept in `ran` instead of asserted here, so the child is still ended
  // below.
  bool ran[3] = {WaitForSummaries(1), false, false};
  if (ran[0]) {
    WriteFileBytes(module, base + "damage = 45\n");
    ran[1] = WaitForSummaries(2);
  }
  if (ran[1]) {
    // The damage line stays, so this edit changes deflect_rnd alone.
    WriteFileBytes(module, base + "damage = 45\ndeflect_rnd = 0\n");
    ran[2] = WaitForSummaries(3);
  }
  kill(static_cast<pid_t>(child), SIGINT);
  // Zero means the child ended by its own exit, not by the signal.
  EXPECT_EQ(Platform_WaitProcess(child), 0) << ReadFileBytes(err_path);
  const std::string out = ReadFileBytes(out_path);
  ASSERT_TRUE(ran[0] && ran[1] && ran[2]) << out << ReadFileBytes(err_path);
  EXPECT_EQ(Count(out, "laser-sandbox summary"), 3u) << out;
  // Three runs make two comparisons; the first has no run before it.
  EXPECT_EQ(Count(out, "changed since the last run\n"), 2u) << out;
  // damage 20 to 45: the edit first, then what it moved (each hit on the crate deals more).
  const std::size_t edit =
      out.find("changed since the last run\n  damage                20 -> 45  (" + module + ")\n");
  EXPECT_NE(edit, std::string::npos) << out;
  // The figures agree with four hits: 4 x 20 = 80 before the edit, 4 x 45 = 180 after it.
  EXPECT_GT(out.find("  damage crate          80 -> 180\n"), edit) << out;
  EXPECT_NE(out.find("  deflect_rnd           4.00000 -> 0  (" + module + ")\n"), std::string::npos) << out;
#endif
}

// Compares tallies filled in by hand, so the exact text can be checked without running a scene.
TEST_F(WatchTest, ChangesNameEachFigureThatMoved) {
  sandbox::RunTally before;
  before.stats.explosions = 33;
  before.stats.reflections = 28;
  before.targets = {{"crate", 1, 20, 80, 6}};
  before.info.destroyed_in = {sandbox::kSurvived};
  before.info.time_per_frame = 0.5f;
  sandbox::RunTally now = before;
  std::ostringstream same;
  sandbox::WriteChanges(same, before, now);
  EXPECT_EQ(same.str(), "nothing changed since the last run\n");

  // Reflections stay at 28 in both tallies and therefore get no line.
  now.stats.explosions = 40;
  now.targets[0].health = -5;
  now.info.destroyed_in = {3};
  std::ostringstream moved;
  sandbox::WriteChanges(moved, before, now);
  EXPECT_EQ(moved.str(),
            "changed since the last run\n"
            "  explosions            33 -> 40\n"
            "  health crate          20 -> -5\n"
            "  crate                 survived -> destroyed in frame 3 (2 s)\n");

  // The inputs' changes come first; an edit that moved nothing says so.
  const std::vector<sandbox::InputChange> edits = {
      {"laser.txt", "damage", "20", "45"}, {"room.json", "targets[0].position.health", "100", "(none)"}};
  // The edits are printed as given, ahead of the figures. A name too long for the column, as the
  // second one is, keeps one space before its value.
  std::ostringstream edited;
  sandbox::WriteChanges(edited, before, now, edits);
  EXPECT_EQ(edited.str(),
            "changed since the last run\n"
            "  damage                20 -> 45  (laser.txt)\n"
            "  targets[0].position.health 100 -> (none)  (room.json)\n"
            "  explosions            33 -> 40\n"
            "  health crate          20 -> -5\n"
            "  crate                 survived -> destroyed in frame 3 (2 s)\n");
  // The same tally on both sides: the edit alone is enough for the "changed" heading.
  std::ostringstream still;
  sandbox::WriteChanges(still, before, before, {edits[0]});
  EXPECT_EQ(still.str(),
            "changed since the last run\n  damage                20 -> 45  (laser.txt)\n  no figure moved\n");
}

// RunWatch is called in this process, so it has to return with the usage code here; waiting for a
// change would block the test.
TEST_F(WatchTest, BuiltInSceneAndModuleLeaveNothingToWatch) {
  sandbox::Options options = BaseOptions();
  options.run.frames = 2;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(sandbox::RunWatch(options, out, err), sandbox::kExitUsage);
  EXPECT_NE(err.str().find("--watch: the scene and the module are built in"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace wpl::testing
