// The tuning loop: values set on the command line, the engine kept quiet unless asked, the
// summary's times and target fates, and the backup's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// Every line ends with a line break, so tests can append further settings as lines of their own.
constexpr const char* kBaseModule = "module = wpLaser\ndamage = 20\nvelocity = 30\nfly_effect = trail\n";

class TuningTest : public SandboxTest {};

// The same settings reach the program once as lines appended to the module file and once as
// command-line settings over the base file; the listing and the run must come out equal.
TEST_F(TuningTest, SettingsAndModuleFileGiveTheSameClass) {
  // The forms differ on purpose: with and without spaces around the sign, a key in capitals,
  // values containing spaces. damage is already 20 in the base, so the later value has to win.
  const std::vector<std::string> settings = {"damage=7", "deflect_rnd = 0", "COLOR=1 2 3 4", "shader=beam x"};
  WriteFileBytes(dir_.File("base.txt"), kBaseModule);
  std::string lines = kBaseModule;
  for (const std::string& setting : settings) lines += setting + "\n";
  WriteFileBytes(dir_.File("edited.txt"), lines);

  sandbox::Options by_file = BaseOptions();
  by_file.run.module_path = dir_.File("edited.txt");
  sandbox::Options by_set = BaseOptions();
  by_set.run.module_path = dir_.File("base.txt");
  by_set.run.settings = settings;
  for (const bool listing : {true, false}) {
    SCOPED_TRACE(listing ? "parameter listing" : "run");
    by_file.run.print_params = by_set.run.print_params = listing;
    const SandboxResult file_run = RunInProcess(by_file);
    const SandboxResult set_run = RunInProcess(by_set);
    ASSERT_EQ(file_run.code, sandbox::kExitOk) << file_run.err;
    ASSERT_EQ(set_run.code, sandbox::kExitOk) << set_run.err;
    // Only the module line names the file.
    const auto after_module = [](const std::string& out) {
      // Adding 1 skips the line break and starts at the "frames run" line. If that line is absent,
      // npos + 1 wraps to 0 and the whole output is compared, module line included.
      return out.substr(out.find("\n  frames run") + 1);
    };
    EXPECT_EQ(listing ? set_run.out : after_module(set_run.out),
              listing ? file_run.out : after_module(file_run.out));
    // Equal outputs alone would also result if both ways ignored the settings; this shows that 7
    // really replaced 20.
    if (listing) {
      EXPECT_NE(set_run.out.find(": damage = 7\n"), std::string::npos) << set_run.out;
    }
  }
}

TEST_F(TuningTest, BadSettingChangesNothing) {
  WriteFileBytes(dir_.File("base.txt"), kBaseModule);
  const struct {
    std::vector<std::string> settings;
    // The number after "--set:" is the setting's place in the list, counted from 1. In the first
    // case the valid damage=7 comes before the bad one, and still nothing may be saved.
    std::string error;
  } cases[] = {
      {{"damage=7", "damage=x"}, "--set:2: bad number 'x' for damage\n"},
      {{"damage"}, "--set:1: malformed line, expected 'key = value'\n"},
      {{"color=1 2 3"}, "--set:1: expected 4 values, found 3 for color\n"},
      {{"damage=7", "deflects=3\nsplitting=9"}, "--set:2: malformed setting, contains a line break\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    sandbox::Options options = BaseOptions();
    options.run.module_path = dir_.File("base.txt");
    options.run.settings = c.settings;
    // All cases share this path, so a file written by any of them would make its own check fail.
    options.run.save_module_path = dir_.File("saved.txt");
    const SandboxResult run = RunInProcess(options);
    EXPECT_EQ(run.code, sandbox::kExitUsage);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(options.run.save_module_path));
  }
}

TEST_F(TuningTest, SaveModuleNamesTheBackup) {
  sandbox::Options options = BaseOptions();
  options.run.save_module_path = dir_.File("saved.txt");
  WriteFileBytes(options.run.save_module_path, "old");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  const std::string said = "; the old file is backed up as ";
  const std::size_t at = run.out.find(said);
  ASSERT_NE(at, std::string::npos) << run.out;
  // The name runs from the end of the phrase to the end of the line. With the 31-character phrase
  // at 40 and the line break at 90, it starts at 71 and is 90 - 40 - 31 = 19 characters long.
  const std::string backup = run.out.substr(at + said.size(), run.out.find('\n', at) - at - said.size());
  EXPECT_EQ(ReadFileBytes(backup), "old");

  // No old file, no backup to name.
  std::filesystem::remove(options.run.save_module_path);
  std::filesystem::remove(backup);
  const SandboxResult fresh = RunInProcess(options);
  ASSERT_EQ(fresh.code, sandbox::kExitOk) << fresh.err;
  // The whole output is compared, so a mention of a backup or a run summary after this line would
  // fail the test.
  EXPECT_EQ(fresh.out, "module file saved to " + options.run.save_module_path + "\n");
}

TEST_F(TuningTest, EngineConsoleOnlyWhenVerbose) {
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose);
    sandbox::Options options = BaseOptions();
    options.run.frames = 3;
    options.run.engine_lines = verbose;
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    // Compared with the flag itself, so the line must be present when verbose and absent when not.
    // It belongs to the error stream; the normal output stays free of it in both cases.
    EXPECT_EQ(run.err.find("Creating object: 'laser'") != std::string::npos, verbose) << run.err;
    EXPECT_EQ(run.out.find("Creating object"), std::string::npos);
  }
}

// A target of 10 health in front of the shooter: the summary's frame of its destruction is the
// frame of the first damage message in the event log.
TEST_F(TuningTest, SummaryGivesTimesAndWhenEachTargetWasDestroyed) {
  sandbox::Options options = BaseOptions();
  options.run.scene_path = dir_.File("scene.json");
  // The shot leaves the origin along z in frame 2. "weak" stands on that line, while "far" is 50
  // to the side and must stay untouched. The module's damage of 20 exceeds the 10 health, so one
  // hit destroys.
  WriteFileBytes(options.run.scene_path, R"({"frames": 40, "ticks_per_frame": 20, "time_per_frame": 0.02,
    "targets": [{"name": "weak", "position": [0, 0, 6], "health": 10},
                {"name": "far", "position": [50, 0, 6], "health": 10}],
    "shooters": [{"name": "gunner", "position": [0, 0, 0]}],
    "shots": [{"frame": 2, "shooter": "gunner", "direction": [0, 0, 1]}]})");
  options.run.module_path = dir_.File("laser.txt");
  WriteFileBytes(options.run.module_path, kBaseModule);
  options.run.events_path = dir_.File("events.jsonl");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;

  int first_damage = -1;
  std::istringstream log(ReadFileBytes(options.run.events_path));
  // The loop stops at the first damage message, since later ones may follow the destruction.
  for (std::string line; std::getline(log, line) && first_damage < 0;) {
    const nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == "message" && event["name"] == "damage") first_damage = event["frame"];
  }
  // No damage can come before the shot's frame, and the bound also catches the -1 left when the
  // log has no damage message.
  ASSERT_GE(first_damage, 2);
  std::ostringstream seconds;
  // A frame's time is taken at its end, hence the + 1: frame 12 would give 0.02 * 13 = 0.26. In
  // the same way frames 0 to 39 add up to 0.8 s. The stream's default format drops trailing zeros.
  seconds << 0.02 * (first_damage + 1);
  EXPECT_NE(run.out.find("frames run            40 (0 to 39, 0.8 s)\n"), std::string::npos) << run.out;
  EXPECT_NE(
      run.out.find(", destroyed in frame " + std::to_string(first_damage) + " (" + seconds.str() + " s)\n"),
      std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("far                 0 hits for 0 damage, health 10, survived\n"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace wpl::testing
