// The real laser-sandbox with its nth tracked allocation, or nth entity creation, failing: every
// run ends in a clean error or a correct run, says which, and leaves no tracked block alive.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// Entity creations of the storm that are failed in turn: the first ones (scene entities and the
// first shots), then this many spread evenly over the rest.
constexpr int kStormSpread = 12;
constexpr int kStormFrames = 30;

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
  long long allocations = -1;
  long long creations = -1;
  long long blocks_alive = -1;
};

class FaultSweep : public SandboxTest {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "the sweep starts the program hundreds of times through a POSIX shell";
#endif
  }

  // Runs the program in the test's folder with arguments and one fault option.
  Outcome Run(const std::string& arguments, const std::string& fault, int nth) {
    Outcome outcome;
    outcome.code = RunProgram(dir_.Path(), "--no-png " + arguments + " " + fault + " " + std::to_string(nth));
    outcome.out = ReadFileBytes(dir_.File("out.txt"));
    outcome.err = ReadFileBytes(dir_.File("err.txt"));
    static const std::regex report(
        "test faults: ([0-9]+) tracked allocations, ([0-9]+) entity creations, ([0-9]+) tracked blocks "
        "alive");
    std::smatch match;
    if (std::regex_search(outcome.err, match, report)) {
      outcome.allocations = std::stoll(match[1]);
      outcome.creations = std::stoll(match[2]);
      outcome.blocks_alive = std::stoll(match[3]);
    }
    return outcome;
  }

  // A correct run prints its summary with no block left; a failed one a message and no summary.
  static void ExpectCleanEnd(const Outcome& run) {
    SCOPED_TRACE(run.err);
    EXPECT_EQ(run.blocks_alive, 0);
    if (run.code == 0) {
      EXPECT_NE(run.out.find("live tracked blocks   0 at exit"), std::string::npos) << run.out;
      return;
    }
    EXPECT_EQ(run.code, 1) << "an engine failure is no bad input";
    EXPECT_EQ(run.out.find("laser-sandbox summary"), std::string::npos) << run.out;
    const std::size_t report = run.err.find("laser-sandbox: test faults:");
    const std::size_t message = run.err.find("laser-sandbox: ");
    EXPECT_LT(message, report) << "a failed run says why";
  }

  // Every allocation of a clean run failed in turn.
  void SweepAllocations(const std::string& arguments) {
    const Outcome clean = Run(arguments, "--test-fail-alloc", 0);
    ASSERT_EQ(clean.code, 0) << clean.err;
    ASSERT_GT(clean.allocations, 0) << clean.err;
    for (long long nth = 1; nth <= clean.allocations; ++nth) {
      SCOPED_TRACE(::testing::Message() << arguments << " --test-fail-alloc " << nth);
      ExpectCleanEnd(Run(arguments, "--test-fail-alloc", static_cast<int>(nth)));
    }
  }

  // Entity creations failed in turn: all of them, or the first ones and a spread of the rest.
  // The engine answers a failed creation with null, which the plug-in and the sandbox take: a
  // run goes on to its end, but a loaded game cannot be re-created without its entities.
  void SweepCreations(const std::string& arguments, int spread = 0, bool goes_on = true) {
    const Outcome clean = Run(arguments, "--test-fail-entity", 0);
    ASSERT_EQ(clean.code, 0) << clean.err;
    ASSERT_GT(clean.creations, 0) << clean.err;
    std::vector<long long> picks;
    const long long every = spread == 0 ? clean.creations : std::min<long long>(clean.creations, 8);
    for (long long nth = 1; nth <= every; ++nth) picks.push_back(nth);
    for (int i = 1; i <= spread; ++i) picks.push_back(every + (clean.creations - every) * i / spread);
    for (const long long nth : picks) {
      SCOPED_TRACE(::testing::Message() << arguments << " --test-fail-entity " << nth);
      const Outcome run = Run(arguments, "--test-fail-entity", static_cast<int>(nth));
      ExpectCleanEnd(run);
      if (goes_on) {
        EXPECT_EQ(run.code, 0);
      }
    }
  }
};

TEST_F(FaultSweep, BuiltInRoom) {
  SweepAllocations("");
  SweepCreations("");
}

TEST_F(FaultSweep, Storm) {
  const std::string storm = "'" + ExamplePath("storm.json") + "' --frames " + std::to_string(kStormFrames);
  SweepAllocations(storm);
  SweepCreations(storm, kStormSpread);
}

TEST_F(FaultSweep, SaveAndLoad) {
  const Outcome saved = Run("--save-game game.bin --at 12", "--test-fail-alloc", 0);
  ASSERT_EQ(saved.code, 0) << saved.err;
  SweepAllocations("--save-game other.bin --at 12");
  SweepCreations("--save-game other.bin --at 12");
  SweepAllocations("--load-game game.bin");
  SweepCreations("--load-game game.bin", 0, false);
}

TEST_F(FaultSweep, PrintParamsAndSaveModule) {
  SweepAllocations("--print-params");
  // The module file is saved whole or left as it was.
  const std::string old_text = "// *** Module autosave ***\nmodule = wpOld";
  const Outcome clean = Run("--save-module laser.txt", "--test-fail-alloc", 0);
  ASSERT_EQ(clean.code, 0) << clean.err;
  const std::string saved = ReadFileBytes(dir_.File("laser.txt"));
  for (long long nth = 1; nth <= clean.allocations; ++nth) {
    SCOPED_TRACE(nth);
    WriteFileBytes(dir_.File("laser.txt"), old_text);
    const Outcome run = Run("--save-module laser.txt", "--test-fail-alloc", static_cast<int>(nth));
    ExpectCleanEnd(run);
    EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt")), run.code == 0 ? saved : old_text);
  }
}

}  // namespace
}  // namespace wpl::testing
