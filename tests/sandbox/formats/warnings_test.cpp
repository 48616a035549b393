// Mistakes are caught where they are made: unknown keys with the nearest known one, suspicious
// values, a missing module file, unwritable outputs, and errors in the program's own words.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// One target, one shooter, one shot; each case changes one thing.
constexpr const char* kScene = R"({"frames": 5, "ticks_per_frame": 33, "time_per_frame": 0.033,
  "geometry": [{"type": "box", "min": [-5, 0, 20], "max": [5, 6, 21]}],
  "targets": [{"name": "crate", "position": [0, 0, 6]}],
  "shooters": [{"name": "gunner", "position": [0, 1, 0]}],
  "shots": [{"frame": 0, "shooter": "gunner", "direction": [0, 0, 1]}]})";

// Works on its own copy, so kScene stays as it is for the next case, and changes the first
// occurrence only. Calls can be nested to change more than one place.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A text that is not found is already a failure by the line above; the guard keeps replace from
  // throwing on npos, so the remaining cases still run. Such a mismatch means that kScene was
  // edited without its cases.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Gives the tests below one way to run a changed scene inside the test process. The files go into
// the fixture's directory under fixed names, so a second Run in the same test overwrites those of
// the first.
class WarningsTest : public SandboxTest {
 protected:
  // Runs kScene changed by edit, with the built-in module plus module_lines, then settings.
  SandboxResult Run(const std::string& scene, const std::string& module_lines,
                    const std::vector<std::string>& settings = {}) {
    // The options start afresh on each call, so no setting or path carries over from one case to
    // the next.
    sandbox::Options options = BaseOptions();
    options.run.settings = settings;
    options.run.scene_path = dir_.File("scene.json");
    WriteFileBytes(options.run.scene_path, scene);
    // With no module lines the file is not written and the module path stays as BaseOptions left
    // it; the scene's own "module" key can then be tested.
    if (!module_lines.empty()) {
      options.run.module_path = dir_.File("laser.txt");
      WriteFileBytes(options.run.module_path, "module = wpLaser\nvelocity = 30\n" + module_lines);
    }
    return RunInProcess(options);
  }
};

TEST_F(WarningsTest, EachMistakeIsOneWarningAndTheSummaryCountsIt) {
  // Each warning is searched for as a part of stderr. Those that end in a line break also pin the
  // end of the line: no hint follows zzzzzzzzzz, and no further axis follows "x and z".
  const struct {
    const char* what;
    std::string scene;
    std::string module_lines;
    std::string warning;
  } cases[] = {
      {"unknown module key", kScene, "velocty = 3\n",
       "laser.txt:3: warning: unknown key 'velocty' ignored; did you mean \"velocity\"?"},
      {"unknown scene key", Replace(kScene, "\"direction\"", "\"diretion\": [0, 0, 1], \"direction\""), "",
       "scene.json: warning: shots[0].diretion: unknown key; did you mean \"direction\"?"},
      {"unknown key far from any", Replace(kScene, "\"frames\"", "\"zzzzzzzzzz\": 1, \"frames\""), "",
       "scene.json: warning: zzzzzzzzzz: unknown key\n"},
      {"unknown nested key", Replace(kScene, "\"name\": \"crate\"", "\"name\": \"crate\", \"bx\": {}"), "",
       "scene.json: warning: targets[0].bx: unknown key; did you mean \"box\"?"},
      {"velocity zero", kScene, "velocity = 0\n", "warning: velocity 0: beams stay where they are fired"},
      {"velocity below zero", kScene, "velocity = -2\n", "warning: velocity -2: beams fly backwards"},
      {"no time per frame", Replace(kScene, "0.033", "0"), "", "scene.json: warning: time_per_frame is 0"},
      {"time out of step", Replace(kScene, "0.033", "0.5"), "",
       "scene.json: warning: time_per_frame 0.5 is out of step with ticks_per_frame 33"},
      {"box inside out", Replace(kScene, "\"max\": [5, 6, 21]", "\"max\": [5, -6, 21]"), "",
       "scene.json: warning: geometry[0]: box min is above max in y"},
      {"target box inside out",
       Replace(kScene, "\"position\": [0, 0, 6]",
               "\"position\": [0, 0, 6], \"box\": {\"min\": [1, 0, 0], \"max\": [0, 1, 1]}"),
       "", "scene.json: warning: targets[0].box: min is above max in x\n"},
      {"box inside out on every axis",
       Replace(kScene, "\"min\": [-5, 0, 20], \"max\": [5, 6, 21]",
               "\"min\": [5, 6, 21], \"max\": [-5, 0, 20]"),
       "", "scene.json: warning: geometry[0]: box min is above max in x, y and z\n"},
      {"target box inside out on two axes",
       Replace(kScene, "\"position\": [0, 0, 6]",
               "\"position\": [0, 0, 6], \"box\": {\"min\": [1, 0, 1], \"max\": [0, 1, 0]}"),
       "", "scene.json: warning: targets[0].box: min is above max in x and z\n"},
      {"two targets of one name",
       Replace(kScene, "\"targets\": [", "\"targets\": [{\"name\": \"crate\", \"position\": [3, 0, 6]}, "),
       "", "scene.json: warning: targets[1].name: \"crate\" is also the name of targets[0]"},
      {"fly effect of no class", kScene, "fly_effect = sparkles\n",
       "warning: fly_effect \"sparkles\" names no registered fly-effect class"},
      {"module of another plug-in", kScene, "module = wpRocket\n",
       "warning: module \"wpRocket\" names another plug-in than wpLaser"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SandboxResult run = Run(c.scene, c.module_lines);
    // A warning never turns a run into a failure, so the exit code must still be the good one. The
    // ASSERT leaves the whole test, not just this case.
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    // Exactly one warning shows that the change sets off nothing else. The module file already
    // sets module and velocity, so the cases that set them again also show that the repeated key
    // draws no warning of its own.
    EXPECT_EQ(SummaryFigure(run.out, "warnings"), 1) << run.err;
  }
}

// A file given in the other's place is said to be so in one line; a refused scene still tells
// its unknown keys before its error.
TEST_F(WarningsTest, EachSlipIsToldInOneLineOfItsOwn) {
  // The scene written next names this copy simply as "room.json", and the error expected for it
  // gives the path in this directory: a relative module name is resolved from where the scene
  // lies.
  WriteFileBytes(dir_.File("room.json"), ReadFileBytes(ExamplePath("room.json")));
  WriteFileBytes(dir_.File("named.json"),
                 Replace(kScene, "{\"frames\"", "{\"module\": \"room.json\", \"frames\""));
  // The only direction is renamed, so the shot lacks a required key. The scene is refused, not
  // just warned about.
  WriteFileBytes(dir_.File("typo.json"), Replace(kScene, "\"direction\"", "\"diretion\""));
  // The cases give whole paths, as the messages must name the file the user gave. An empty scene
  // or module means that none was given.
  const struct {
    const char* what;
    std::string scene;
    std::string module;
    std::string err;  // the whole of stderr
  } cases[] = {
      {"a module file as the scene", ExamplePath("laser.txt"), "",
       ExamplePath("laser.txt") + ": a module file, not a scene: give it with -m (--module)\n"},
      {"a scene given to -m", "", dir_.File("room.json"),
       "laser-sandbox: " + dir_.File("room.json") +
           ": a scene, not a module file: give it as the scene, without -m\n"},
      {"a scene named as the scene's module", dir_.File("named.json"), "",
       "laser-sandbox: " + dir_.File("room.json") + ": a scene, not a module file: the scene " +
           dir_.File("named.json") + " names it as its \"module\"\n"},
      {"a refused scene's unknown key", dir_.File("typo.json"), "",
       dir_.File("typo.json") + ": warning: shots[0].diretion: unknown key; did you mean \"direction\"?\n" +
           dir_.File("typo.json") +
           ": shots[0].direction: required without a muzzle; the unknown key shots[0].diretion may explain "
           "it: "
           "did you mean \"direction\"?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Run is not used here, since it writes a scene of its own each time, while these cases need
    // full control of both paths.
    sandbox::Options options = BaseOptions();
    options.run.scene_path = c.scene;
    options.run.module_path = c.module;
    const SandboxResult run = RunInProcess(options);
    EXPECT_EQ(run.code, sandbox::kExitUsage);
    // Equality with the whole of stderr, not a search, is what proves that there is one line per
    // slip and nothing around it.
    EXPECT_EQ(run.err, c.err);
  }
}

// What the scene sets up but most likely did not mean, told before the run or in its summary.
TEST_F(WarningsTest, ATargetThatStartsDestroyedAndAReachedEntityCapWarn) {
  // The cases sit on both sides of each limit: health 0 warns and 1 does not, a cap of 3 is
  // reached and one of 4 is not. The cap's warning stands in the summary on stdout, so stderr
  // stays empty although the count is 1. That cap appears twice because a case can look for only
  // one piece of the summary.
  const struct {
    const char* what;
    std::string scene;
    std::string err;      // the whole of stderr
    std::string summary;  // a line of the summary
  } cases[] = {
      {"health 0", Replace(kScene, "\"position\": [0, 0, 6]", "\"position\": [0, 0, 6], \"health\": 0"),
       "scene.json: warning: targets[0].health: 0 at the start: the target counts as destroyed before the "
       "first "
       "frame\n",
       "  warnings              1\n"},
      {"health below 0",
       Replace(kScene, "\"position\": [0, 0, 6]", "\"position\": [0, 0, 6], \"health\": -100"),
       "scene.json: warning: targets[0].health: -100 at the start: the target counts as destroyed before the "
       "first frame\n",
       "  warnings              1\n"},
      {"health 1", Replace(kScene, "\"position\": [0, 0, 6]", "\"position\": [0, 0, 6], \"health\": 1"), "",
       "  warnings              0\n"},
      // The target, the shooter and the shot's beam fill a cap of 3.
      {"entity cap reached", Replace(kScene, "{\"frames\"", "{\"entity_cap\": 3, \"frames\""), "",
       "  warning               the world reached its entity cap of 3: beams and splits past it were not "
       "made "
       "(raise the scene's \"entity_cap\" to make them)\n  damage taken\n"},
      {"entity cap counted", Replace(kScene, "{\"frames\"", "{\"entity_cap\": 3, \"frames\""), "",
       "  warnings              1\n"},
      {"entity cap not reached", Replace(kScene, "{\"frames\"", "{\"entity_cap\": 4, \"frames\""), "",
       "  warnings              0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SandboxResult run = Run(c.scene, "");
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    std::string err = run.err;
    // The messages hold the full path of the scene, while the table knows only file names. Each
    // pass removes one occurrence of the directory and the loop ends when none is left.
    for (std::size_t at; (at = err.find(dir_.File(""))) != std::string::npos;)
      err.erase(at, dir_.File("").size());
    EXPECT_EQ(err, c.err);
    // The expected piece ends in a line break, so a count of 1 cannot be mistaken for the start of
    // 10.
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
  }
}

// The module file's line or the setting's place names where the value came from, the warning
// the range it left; the ends of each range are in it.
TEST_F(WarningsTest, AValueOutsideItsSensibleRangeWarnsWhereverItComesFrom) {
  // A place is a file and line, or --set with the position of the setting counted from 1:
  // thickness is the second setting, so it is --set:2. With two sources, the module's deflects of
  // 50 is told even though the setting replaces it, and the warnings come in the order module
  // file, then settings.
  const struct {
    const char* what;
    std::string module_lines;
    std::vector<std::string> settings;
    std::string warnings;  // the whole of stderr
  } cases[] = {
      {"above, in the module file",
       "damage = 5000\n",
       {},
       "laser.txt:4: warning: damage 5000 is outside the sensible range 1 to 1000\n"},
      {"below, from --set",
       "",
       {"damage=-5"},
       "--set:1: warning: damage -5 is outside the sensible range 1 to 1000\n"},
      {"a float, named by its place",
       "",
       {"damage=20", "thickness=5"},
       "--set:2: warning: thickness 5 is outside the sensible range 0.05 to 1\n"},
      {"a range in words",
       "",
       {"splash_radius=11"},
       "--set:1: warning: splash_radius 11 is outside the sensible range 0 (no splash) to 10\n"},
      {"too many bounces",
       "",
       {"deflects=50"},
       "--set:1: warning: deflects 50 is outside the sensible range 0 to 20\n"},
      {"negative deflects are unlimited",
       "deflects = -1\n",
       {},
       "laser.txt:4: warning: deflects -1: a negative count means unlimited bounces (the sensible range is 0 "
       "to 20)\n"},
      {"both sources, each told",
       "deflects = 50\n",
       {"deflects=-3"},
       "laser.txt:4: warning: deflects 50 is outside the sensible range 0 to 20\n--set:1: warning: deflects "
       "-3: "
       "a negative count means unlimited bounces (the sensible range is 0 to 20)\n"},
      {"the ends are in range",
       "damage = 1\ndeflects = 20\n",
       {"thickness=0.05", "pow_beam=0.1", "pow_dot=4", "splash_radius=0", "alpha_dot=1"},
       ""},
      {"colors and texts have no range", "color = 0 0 0 0\n", {"shader=x", "mat_weapon=99"}, ""},
      // The class's own warning says what a speed of 0 does; the range adds nothing.
      {"velocity 0 is told once",
       "",
       {"velocity=0"},
       "laser.txt + velocity=0: warning: velocity 0: beams stay where they are fired\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SandboxResult run = Run(kScene, "alpha_beam = 0\n" + c.module_lines, c.settings);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    std::string err = run.err;
    for (std::size_t at; (at = err.find(dir_.File(""))) != std::string::npos;)
      err.erase(at, dir_.File("").size());
    EXPECT_EQ(err, c.warnings);
    // Each warning is one line, so the line breaks in the expected text give the count: 0 for an
    // empty text, 2 where both sources are told.
    EXPECT_EQ(SummaryFigure(run.out, "warnings"), std::count(c.warnings.begin(), c.warnings.end(), '\n'));
  }
}

// Every example scene with its module, and every example module with the built-in scene: what a
// designer starts from warns of nothing, so every value the examples use is in its range.
TEST_F(WarningsTest, CleanInputsWarnOfNothing) {
  // The first pair is empty on both sides and runs the built-in scene with the built-in module.
  std::vector<std::pair<std::string, std::string>> runs = {{"", ""}};  // scene, module
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(ExamplePath("room.json")).parent_path())) {
    // The directory is found through room.json and read at run time, so a new example is covered
    // without a change here. The order of the entries is not fixed, which does no harm as each run
    // has its own options.
    const std::string path = entry.path().string();
    if (entry.path().extension() == ".json") runs.emplace_back(path, "");
    // Every .txt file beside the examples is run as a module, so a plain note with that extension
    // would fail the test.
    if (entry.path().extension() == ".txt") runs.emplace_back("", path);
  }
  // Guards against a loop that proves nothing: the built-in pair alone would pass if the directory
  // held no examples. At least four files must have been found.
  EXPECT_GE(runs.size(), 5u);
  for (const auto& [scene, module] : runs) {
    SCOPED_TRACE(scene + module);
    sandbox::Options options = BaseOptions();
    options.run.scene_path = scene;
    options.run.module_path = module;
    // Two frames keep each run short, so a warning that would arise only from what happens in
    // later frames is not covered here.
    options.run.frames = 2;
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    EXPECT_EQ(SummaryFigure(run.out, "warnings"), 0) << run.err;
    // The count and the text are checked apart, so a warning that is printed but not counted fails
    // as well.
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
  }
}

// The error must give both the path that was tried and the name as the scene has it. The first
// shows where the program looked, the second what to change in the scene.
TEST_F(WarningsTest, MissingModuleFileNamedByTheSceneSaysWhereAndWho) {
  // The module lines are left empty so that no module path is set by Run and the scene's own
  // "module" key decides.
  const SandboxResult run =
      Run(Replace(kScene, "{\"frames\"", "{\"module\": \"nothere.txt\", \"frames\""), "");
  EXPECT_EQ(run.code, sandbox::kExitUsage);
  EXPECT_NE(run.err.find("laser-sandbox: " + dir_.File("nothere.txt") + ": no such module file (the scene " +
                         dir_.File("scene.json") + " names \"nothere.txt\")"),
            std::string::npos)
      << run.err;
}

TEST_F(WarningsTest, ErrorsCarryNoLibraryPrefix) {
  // Three ways to fail: text that breaks off, a number too large for a double, and text that is no
  // JSON at all. All of them must come out under the same words.
  for (const char* scene : {"{\"frames\": 5,", "{\"frames\": 1e400}", "nope"}) {
    SCOPED_TRACE(scene);
    const SandboxResult run = Run(scene, "");
    EXPECT_EQ(run.code, sandbox::kExitUsage);
    EXPECT_NE(run.err.find("scene.json: not valid JSON: "), std::string::npos) << run.err;
    // The messages of nlohmann::json exceptions begin with a name in square brackets, such as
    // [json.exception.parse_error.101]. None of the three texts holds a bracket, so one found in
    // stderr means that the prefix got through.
    EXPECT_EQ(run.err.find('['), std::string::npos) << run.err;
  }
}

TEST_F(WarningsTest, UnwritableOutputIsRefusedBeforeTheRun) {
  sandbox::Options options = BaseOptions();
  // Nothing creates the directory "none", so the picture cannot be created at this path.
  options.run.png_path = dir_.File("none/run.png");
  options.run.save_game_path = dir_.File("at1.sav");  // written at frame 1 if the run started
  options.run.save_at = 1;
  const SandboxResult run = RunInProcess(options);
  // An output that cannot be created is told apart from a wrong input by the exit code: here
  // kExitFailure, in the refused scenes kExitUsage.
  EXPECT_EQ(run.code, sandbox::kExitFailure);
  EXPECT_EQ(run.err, "laser-sandbox: " + options.run.png_path + ": cannot create the picture\n");
  // The saved game serves as the trace of a run: if it is not there, the refusal came before frame
  // 1 was reached.
  EXPECT_FALSE(std::filesystem::exists(options.run.save_game_path));

  // A writable existing output keeps its bytes until the run writes it.
  options.run.png_path.clear();
  // The picture's path had to be cleared first, or the run would be refused for it again and never
  // get as far as the scene.
  options.run.events_path = dir_.File("events.jsonl");
  WriteFileBytes(options.run.events_path, "old");
  options.run.scene_path = dir_.File("bad.json");
  // A scene of 0 frames is out of range, so the program stops after it was given the output path
  // but before any event is written.
  WriteFileBytes(options.run.scene_path, "{\"frames\": 0}");
  EXPECT_EQ(RunInProcess(options).code, sandbox::kExitUsage);
  // Opening the file in a mode that truncates it, just to see whether it can be written, would
  // leave it empty here.
  EXPECT_EQ(ReadFileBytes(options.run.events_path), "old");
}

}  // namespace
}  // namespace wpl::testing
