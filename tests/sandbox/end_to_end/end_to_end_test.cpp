// The built-in scene end to end through the built plug-in: summary, picture, event log.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class SandboxEndToEnd : public SandboxTest {};

// One run gives all three outputs, so the picture and the event log can be held against the
// summary of the same run.
TEST_F(SandboxEndToEnd, BuiltInSceneSummaryPictureAndEvents) {
  sandbox::Options options = BaseOptions();
  options.run.png_path = dir_.File("run.png");
  options.run.events_path = dir_.File("events.jsonl");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;

  EXPECT_EQ(SummaryFigure(run.out, "frames run"), 150);
  EXPECT_EQ(SummaryFigure(run.out, "shots"), 9);
  // The frames and shots above are exact for this scene; of the other figures only presence is
  // asked. A label missing from the summary reads as -1 and so fails here too.
  EXPECT_GT(SummaryFigure(run.out, "beams by splitting"), 0);
  EXPECT_GT(SummaryFigure(run.out, "reflections"), 0);
  EXPECT_GT(SummaryFigure(run.out, "explosions"), 0);
  EXPECT_GT(SummaryFigure(run.out, "crate"), 0);
  // Since a missing label gives -1, this also proves that the line is printed.
  EXPECT_EQ(SummaryFigure(run.out, "live tracked blocks"), 0);
  EXPECT_NE(run.out.find(options.run.png_path), std::string::npos);

  const std::string png = ReadFileBytes(options.run.png_path);
  int width = 0;
  int height = 0;
  int channels = 0;
  // The last argument asks for three bytes a pixel whatever the file holds, while channels reports
  // what the file itself has; the check on channels below is therefore about the file, not about
  // this buffer.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                          static_cast<int>(png.size()), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(width, 1120);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(channels, 3);
  std::size_t bright = 0;
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  // Steps from pixel to pixel and looks at the red byte alone. More than 100 of the 1120 * 480 =
  // 537600 pixels have to be bright.
  for (std::size_t i = 0; i < size; i += 3) bright += pixels[i] > 128 ? 1 : 0;
  stbi_image_free(pixels);
  EXPECT_GT(bright, 100u) << "the picture shows no beams";

  std::istringstream log(ReadFileBytes(options.run.events_path));
  std::string line;
  long long explosions = 0;
  long long damage = 0;
  while (std::getline(log, line)) {
    const nlohmann::json event = nlohmann::json::parse(line);  // throws on a bad line
    // This holds for every line, the opening one with the names included.
    ASSERT_TRUE(event.contains("frame") && event.contains("event")) << line;
    if (event["event"] == "explosion") ++explosions;
    if (event["event"] == "message" && event["name"] == "damage") {
      ++damage;
      EXPECT_TRUE(event["damage"].contains("origin")) << line;
    }
  }
  // The log and the summary must agree on the same run: an event counted but not logged, or logged
  // twice, shows here.
  EXPECT_EQ(explosions, SummaryFigure(run.out, "explosions"));
  EXPECT_EQ(damage, SummaryFigure(run.out, "damage messages"));
}

TEST_F(SandboxEndToEnd, SameSeedSameRunOtherSeedOtherRun) {
  sandbox::Options options = BaseOptions();
  std::string events[3];
  std::string summaries[3];
  // Runs 0 and 1 share a seed and have to agree; run 2 has another and has to differ.
  const std::uint32_t seeds[3] = {5, 5, 6};
  for (int i = 0; i < 3; ++i) {
    options.run.seed = seeds[i];
    options.run.events_path = dir_.File("events" + std::to_string(i) + ".jsonl");
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    events[i] = ReadFileBytes(options.run.events_path);
    // Cut before the line about the event log, because each run writes to a file of another name
    // and the summaries would differ by that alone. Should the text not be found, the whole
    // summary is kept.
    summaries[i] = run.out.substr(0, run.out.find("  events"));
  }
  EXPECT_EQ(summaries[0], summaries[1]);
  EXPECT_EQ(events[0], events[1]);
  // Only the logs are compared for the other seed; two different runs may still add up to the same
  // summary figures.
  EXPECT_NE(events[0], events[2]);
}

// Without options the program does write a picture, sandbox.png in the folder it runs in, unlike
// the in-process runs that start from BaseOptions.
TEST_F(SandboxEndToEnd, ProgramWithoutArgumentsRunsTheBuiltInScene) {
  ASSERT_EQ(RunProgram(dir_.Path(), ""), 0) << ReadFileBytes(dir_.File("err.txt"));
  const std::string out = ReadFileBytes(dir_.File("out.txt"));
  EXPECT_EQ(SummaryFigure(out, "shots"), 9);
  EXPECT_NE(out.find("sandbox.png"), std::string::npos);
  EXPECT_FALSE(ReadFileBytes(dir_.File("sandbox.png")).empty());
}

// The room's entities are made crate, mirror, gunner: each one failed in turn is named in the
// summary and the event log, and the run goes on without it.
TEST_F(SandboxEndToEnd, SceneEntityTheWorldCouldNotMakeIsReported) {
  // nth counts the entities from 1 in the order they are made, while the target and shooter
  // numbers in the events count from 0, each in its own list: the mirror is entity 2 and target 1,
  // the gunner entity 3 and shooter 0.
  struct Case {
    int nth;
    const char* summary;
    const char* event;
  };
  const Case cases[] = {
      {1, "crate               not in the world: its entity could not be created",
       R"({"event":"not_created","frame":0,"name":"crate","target":0,"time":0.033})"},
      {2, "mirror              not in the world: its entity could not be created",
       R"({"event":"not_created","frame":0,"name":"mirror","target":1,"time":0.033})"},
      {3, "shooter               gunner not in the world: its entity could not be created",
       R"({"event":"not_created","frame":0,"name":"gunner","shooter":0,"time":0.033})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nth);
    sandbox::Options options = BaseOptions();
    // Every case writes to the same file, so each run has to replace the log; were it appended to,
    // the second line would still be that of the first case.
    options.run.events_path = dir_.File("events.jsonl");
    options.run.fail_entity = c.nth;
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    EXPECT_EQ(SummaryFigure(run.out, "frames run"), 150);
    const std::string events = ReadFileBytes(options.run.events_path);
    const std::size_t second = events.find('\n') + 1;  // after the names line
    // Takes the text between the first and the second newline, so the event has to come directly
    // after the names and match to the last character.
    EXPECT_EQ(events.substr(second, events.find('\n', second) - second), c.event);
  }
}

TEST_F(SandboxEndToEnd, PrintParamsAndSaveModule) {
  sandbox::Options options = BaseOptions();
  options.run.print_params = true;
  options.run.save_module_path = dir_.File("saved.txt");
  // Gives the save something to back up; the loop below looks for this text in the backup.
  WriteFileBytes(options.run.save_module_path, "old");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  EXPECT_NE(run.out.find(": splitting = 1"), std::string::npos) << run.out;

  // The saved file reads back into the same values, and the old file was backed up first.
  const std::string saved = ReadFileBytes(options.run.save_module_path);
  // rfind with position 0 can match only at the start, so this asks that the file begins with
  // these two lines.
  EXPECT_EQ(saved.rfind(TextModeBytes("// *** Module autosave ***\nmodule = wpLaser\n"), 0), 0u) << saved;
  // The leading newline ties the match to the start of a line, so a setting whose name merely ends
  // in splitting does not count.
  EXPECT_NE(saved.find(TextModeBytes("\nsplitting = 1")), std::string::npos);
  int backups = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    // The dot after saved.txt leaves out the saved file itself; whatever follows it in the
    // backup's name is left open.
    if (entry.path().filename().string().rfind("saved.txt.", 0) == 0) {
      ++backups;
      EXPECT_EQ(ReadFileBytes(entry.path().string()), "old");
    }
  }
  EXPECT_EQ(backups, 1);

  sandbox::Options again = BaseOptions();
  again.run.module_path = options.run.save_module_path;
  again.run.print_params = true;
  const SandboxResult reread = RunInProcess(again);
  ASSERT_EQ(reread.code, sandbox::kExitOk) << reread.err;
  // Compared up to "module file" only, since the first run also saved a module and this one did
  // not. If the text is absent, substr keeps everything.
  EXPECT_EQ(reread.out.substr(0, reread.out.find("module file")),
            run.out.substr(0, run.out.find("module file")));
}

// --save-module three times in a row, as fast as runs go (within one second, as a rule): the
// backup each run names holds the file as that run found it, the original first.
TEST_F(SandboxEndToEnd, SavesInARowKeepEveryBackupUnderTheNameTheyTell) {
  const std::string path = dir_.File("saved.txt");
  WriteFileBytes(path, "// the original\nmodule = wpLaser\n");
  std::vector<std::string> texts;
  std::vector<std::string> backups;
  for (const char* damage : {"damage=50", "damage=60", "damage=70"}) {
    sandbox::Options options = BaseOptions();
    options.run.module_path = path;
    options.run.settings = {damage};
    options.run.save_module_path = path;
    // Read before the run, so texts[i] is what run i found: the original, then the file saved with
    // damage 50, then the one with 60. What the last run saves is in no backup.
    texts.push_back(ReadFileBytes(path));
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    const std::string told = "the old file is backed up as ";
    const std::size_t at = run.out.find(told);
    ASSERT_NE(at, std::string::npos) << run.out;
    // The name reaches from the end of the told text to the end of the line. That text is 29
    // characters long, so with at = 100 and the newline at 160 the name is the 31 characters from
    // 129.
    backups.push_back(run.out.substr(at + told.size(), run.out.find_first_of("\n", at) - at - told.size()));
  }
  // The backups are read only after all three runs. Were a later one written under an earlier
  // name, the earlier text would be gone and its comparison would fail.
  for (std::size_t i = 0; i < backups.size(); ++i) {
    SCOPED_TRACE(backups[i]);
    EXPECT_EQ(ReadFileBytes(backups[i]), texts[i]);
  }
  // Shows that the saves really changed the file; with equal texts a mixed-up backup would go
  // unnoticed.
  EXPECT_NE(texts[1], texts[2]);
}

TEST_F(SandboxEndToEnd, BadInputsAreRefusedWithTheirPlace) {
  WriteFileBytes(dir_.File("bad.txt"), "// *** Module autosave ***\nmodule = wpLaser\ndamage = lots\n");
  sandbox::Options bad_module = BaseOptions();
  bad_module.run.module_path = dir_.File("bad.txt");
  const SandboxResult module_run = RunInProcess(bad_module);
  EXPECT_EQ(module_run.code, sandbox::kExitUsage);
  // The place is the file and the line, counted from 1: the setting with the bad value is the
  // third line written above.
  EXPECT_NE(module_run.err.find(dir_.File("bad.txt") + ":3: bad number 'lots'"), std::string::npos)
      << module_run.err;

  sandbox::Options no_plugin = BaseOptions();
  no_plugin.run.plugin_path = dir_.File("missing.so");
  // A plug-in that cannot be loaded counts as a failed run, not as bad input, hence the other exit
  // code.
  EXPECT_EQ(RunInProcess(no_plugin).code, sandbox::kExitFailure);
}

// Options that contradict each other or name an output or plug-in that cannot be used end in a
// message on a line of its own and the exit code docs/sandbox.md gives: 2 bad input, 1 failed run.
TEST_F(SandboxEndToEnd, ConflictingOptionsAndUnusablePathsAreRefused) {
  // Makes a real saved game at frame 100, which the first case loads. It has to succeed, or that
  // case would be refused for another reason.
  sandbox::Options saving = BaseOptions();
  saving.run.save_game_path = dir_.File("at100.sav");
  saving.run.save_at = 100;
  ASSERT_EQ(RunInProcess(saving).code, sandbox::kExitOk);
  WriteFileBytes(dir_.File("not_a_library.so"), "just text\n");

  // Each case alters fresh options through set, so nothing carries over from one to the next. The
  // message is searched for within the output, so it may stop short of the full text, as the first
  // one does after "where".
  const struct {
    const char* what;
    std::function<void(sandbox::Options&)> set;
    int code;
    std::string message;
  } cases[] = {
      {"save before the loaded frame",
       [&](sandbox::Options& o) {
         o.run.load_game_path = dir_.File("at100.sav");
         o.run.save_game_path = dir_.File("again.sav");
         o.run.save_at = 50;
       },
       sandbox::kExitUsage, "laser-sandbox: --at 50 is before frame 100, where"},
      {"save past the last frame",
       [&](sandbox::Options& o) {
         o.run.save_game_path = dir_.File("late.sav");
         // A game can be saved from before the first frame to after the last, 0 to 150 for 150
         // frames, so 151 is the first number too high. Pictures are of the frames themselves, 0
         // to 149, so for --png-frame 150 is already refused.
         o.run.save_at = 151;
       },
       sandbox::kExitUsage, "laser-sandbox: --at must name a frame from 0 to 150"},
      {"save past the frames asked for",
       [&](sandbox::Options& o) {
         o.run.frames = 20;
         o.run.save_game_path = dir_.File("late.sav");
         // The upper end follows the frames asked for, not the scene's own 150: with 20 frames, 21
         // is too late.
         o.run.save_at = 21;
       },
       sandbox::kExitUsage, "laser-sandbox: --at must name a frame from 0 to 20"},
      {"picture of a frame never run", [&](sandbox::Options& o) { o.run.png_frame = 150; },
       sandbox::kExitUsage, "laser-sandbox: --png-frame must name a frame from 0 to 149"},
      {"picture in a missing directory",
       [&](sandbox::Options& o) { o.run.png_path = dir_.File("none/run.png"); }, sandbox::kExitFailure,
       "laser-sandbox: " + dir_.File("none/run.png") + ": cannot create the picture"},
      {"event log in a missing directory",
       [&](sandbox::Options& o) { o.run.events_path = dir_.File("none/events.jsonl"); },
       sandbox::kExitFailure,
       "laser-sandbox: " + dir_.File("none/events.jsonl") + ": cannot create the event log"},
      {"plug-in that is not a library",
       [&](sandbox::Options& o) { o.run.plugin_path = dir_.File("not_a_library.so"); }, sandbox::kExitFailure,
       "laser-sandbox: cannot load the plug-in " + dir_.File("not_a_library.so")},
      {"plug-in that is a directory", [&](sandbox::Options& o) { o.run.plugin_path = dir_.Path(); },
       sandbox::kExitFailure, "laser-sandbox: cannot load the plug-in " + dir_.Path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::Options options = BaseOptions();
    c.set(options);
    const SandboxResult run = RunInProcess(options);
    EXPECT_EQ(run.code, c.code);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Nothing may reach the output stream, even when a run fails over a file or plug-in rather
    // than over its options.
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("again.sav")));
}

// What the command-line library refuses is bad input too: exit code 2, not its own codes.
TEST_F(SandboxEndToEnd, RefusedCommandLinesExitWithTheUsageCode) {
  // --at -1 comes with --save-game because --at without it is refused already, as the case after
  // it shows; this way the negative number is the cause. --help stands for the command line that
  // ends early yet succeeds.
  const std::pair<const char*, int> cases[] = {
      {"--bogus", 2}, {"--seed -1", 2},    {"--frames 0", 2}, {"--at -1 --save-game x.sav", 2},
      {"--at 5", 2},  {"missing.json", 2}, {"--help", 0},
  };
  for (const auto& [arguments, code] : cases) {
    SCOPED_TRACE(arguments);
    // Goes through the built program rather than RunInProcess, because it is the exit code of the
    // whole process that counts here.
    EXPECT_EQ(RunProgram(dir_.Path(), arguments), code) << ReadFileBytes(dir_.File("err.txt"));
  }
}

}  // namespace
}  // namespace wpl::testing
