// A run's options written back as a child's command line read the same as the parent's, for
// every option passed on; every option reaches a sweep's child runs or the sweep refuses it.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

#include "../common/sandbox_run.h"
#include "cli/child_command_line.h"
#include "cli/option_table.h"
#include "parsed_command_line.h"

namespace wpl::testing {
namespace {

// What a run reads of its options: all but what only a sweep reads.
auto RunFields(const sandbox::Options& o) {
  return std::tie(o.run.scene_path, o.run.module_path, o.run.plugin_path, o.run.events_path,
                  o.run.events_draw, o.run.html_path, o.run.png_path, o.run.png_frame, o.run.save_game_path,
                  o.run.save_at, o.run.load_game_path, o.run.print_params, o.run.save_module_path, o.run.seed,
                  o.run.frames, o.run.fail_allocation, o.run.fail_entity, o.run.settings, o.run.expect,
                  o.run.engine_lines, o.run.describe, o.figures, o.compare_module, o.watch, o.run.test_crash);
}

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text.append(text.empty() ? "" : " ").append(arg);
  return text;
}

class ChildCommandLineTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    WriteFileBytes(module_, "module = wpLaser\n");
    WriteFileBytes(game_, "not read: options only");
    WriteFileBytes(scene_, "{}");
  }

  // The parent's options read back from the child's command line made of them.
  void ExpectRoundTrip(const std::vector<std::string>& args) {
    SCOPED_TRACE(Joined(args));
    const Parsed parent = Parse(args);
    ASSERT_FALSE(parent.code) << parent.err;
    const std::vector<std::string> child_args = sandbox::ChildCommandLine(parent.options);
    const Parsed child = Parse(child_args);
    ASSERT_FALSE(child.code) << Joined(child_args) << "\n" << child.err;
    EXPECT_TRUE(RunFields(child.options) == RunFields(parent.options)) << Joined(child_args);
  }

  const std::string module_ = dir_.File("-laser.txt");
  const std::string game_ = dir_.File("game.sav");
  const std::string scene_ = dir_.File("scene.json");
};

TEST_F(ChildCommandLineTest, EveryOptionPassedOnReadsTheSameInTheChild) {
  // A sweep's child: what the parent was given, and the seed, settings, --no-png and --figures
  // the sweep adds.
  ExpectRoundTrip({"-m", module_, "--plugin=-plugin.so", "--frames", "12", "--seed", "7", "--set", "damage=3",
                   "--set", "velocity=20", "--no-png", "--figures", "--verbose", "--test-fail-alloc", "0",
                   "--test-fail-entity", "4", scene_});
  // The rest one at a time, as they do not all go together.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--png=-picture.png", "--png-frame", "3"},
      {"--png=sandbox.png"},
      {"--events", "e.jsonl", "--events-draw"},
      {"--html", "r.html"},
      {"--save-game", "g.sav", "--at", "0"},
      {"--load-game", game_},
      {"--describe"},
      {"--describe", "damage"},
      {"--compare", module_},
      {"--watch"},
      {"--print-params", "--save-module", "m.txt"},
      {"--expect", "explosions <= 40", "--expect", "crate destroyed_by 2s"},
  };
  for (const std::vector<std::string>& args : cases) ExpectRoundTrip(args);
}

TEST_F(ChildCommandLineTest, PathsBeginningWithADashAreWrittenAsValuesAndAfterTheDashes) {
  sandbox::Options options;
  options.run.scene_path = "-x.json";
  options.run.module_path = "-m.txt";
  EXPECT_EQ(sandbox::ChildCommandLine(options),
            (std::vector<std::string>{"--module=-m.txt", "--", "-x.json"}));
  // An option whose value may be left out takes a "--" after it as the end of its values.
  options.run.describe = "";
  options.run.module_path.clear();
  EXPECT_EQ(sandbox::ChildCommandLine(options),
            (std::vector<std::string>{"--describe", "--", "--", "-x.json"}));
}

// Arguments that give each option a value that is not its default, alone where it can be; a new
// option needs one here.
std::map<std::string, std::vector<std::string>> Samples(const std::string& module, const std::string& game) {
  return {
      {"--module", {"--module", module}},
      {"--plugin", {"--plugin", "p.so"}},
      {"--seed", {"--seed", "7"}},
      {"--frames", {"--frames", "12"}},
      {"--png", {"--png", "p.png"}},
      {"--no-png", {"--no-png"}},
      {"--png-frame", {"--png-frame", "3"}},
      {"--events", {"--events", "e.jsonl"}},
      {"--events-draw", {"--events-draw"}},
      {"--html", {"--html", "r.html"}},
      {"--save-game", {"--save-game", "g.sav", "--at", "2"}},
      {"--at", {"--at", "2"}},
      {"--load-game", {"--load-game", game}},
      {"--set", {"--set", "damage=3"}},
      {"--expect", {"--expect", "explosions <= 40"}},
      {"--verbose", {"--verbose"}},
      {"--describe", {"--describe"}},
      {"--figures", {"--figures"}},
      {"--compare", {"--compare", module}},
      {"--watch", {"--watch"}},
      {"--print-params", {"--print-params"}},
      {"--save-module", {"--save-module", "m.txt"}},
      {"--version", {"--version"}},
      {"--test-fail-alloc", {"--test-fail-alloc", "5"}},
      {"--test-fail-entity", {"--test-fail-entity", "5"}},
      {"--test-crash", {"--test-crash"}},
      {"--test-hang", {"--test-hang"}},
  };
}

TEST_F(ChildCommandLineTest, EveryOptionReachesASweepsChildRunsOrTheSweepRefusesIt) {
  const auto samples = Samples(module_, game_);
  for (const sandbox::OptionEntry& entry : sandbox::OptionTable()) {
    const std::string name = sandbox::LongName(entry);
    SCOPED_TRACE(name);
    if (entry.child == sandbox::ToChild::kSweepOnly) continue;
    if (sandbox::IsPositional(entry)) {
      ExpectRoundTrip({"--sweep", "damage=1,2", scene_});
      continue;
    }
    const auto sample = samples.find(name);
    ASSERT_NE(sample, samples.end()) << "no sample arguments for " << name;
    std::vector<std::string> args = {"--sweep", "damage=1,2"};
    args.insert(args.end(), sample->second.begin(), sample->second.end());
    const Parsed swept = Parse(args);
    if (!swept.code) {
      ExpectRoundTrip(args);  // given to every child run as it was given
      continue;
    }
    EXPECT_EQ(*swept.code, 2);
    EXPECT_NE(swept.err.find(name), std::string::npos) << swept.err;
  }
}

}  // namespace
}  // namespace wpl::testing
