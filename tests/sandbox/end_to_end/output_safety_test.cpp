// The program's outputs and inputs as a user meets them: no string aborts the program, no output
// replaces an input, a target that is no regular file or an old file, and an output that cannot
// be finished leaves the old file whole. Run as the built program, so a crash is a failed case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../common/sandbox_run.h"
#include "studies/exit_codes.h"

namespace wpl::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class OutputSafetyTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    WriteFileBytes(dir_.File("laser.txt"), ReadFileBytes(ExamplePath("laser.txt")));
    WriteFileBytes(dir_.File("room.json"), ReadFileBytes(ExamplePath("room.json")));
  }
  int Run(const std::string& arguments) { return RunProgram(dir_.Path(), arguments); }
  std::string Err() const { return ReadFileBytes(dir_.File("err.txt")); }
  std::string Out() const { return ReadFileBytes(dir_.File("out.txt")); }
  // The names in the test's folder but the program's own out.txt and err.txt.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name != "out.txt" && name != "err.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Every line of a file parses as JSON; false for an empty file.
bool EveryLineIsJson(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    if (Json::parse(line, nullptr, false).is_discarded()) return false;
    ++count;
  }
  return count > 0;
}

// Bytes that are not UTF-8 where the JSON writers take text: each run ends cleanly and its JSON
// holds U+FFFD in their place.
TEST_F(OutputSafetyTest, TextThatIsNotUtf8ReachesEveryJsonWriterAsReplacementCharacters) {
  WriteFileBytes(dir_.File("bad_shader.txt"),
                 ReadFileBytes(ExamplePath("laser.txt")) + "shader = beam\xff\xfe\n");
  struct Case {
    const char* what;
    std::string arguments;
    const char* json;  // the file the run writes
    bool lines;        // one JSON value a line, or one in all
  };
  // A Windows command line is UTF-16: such bytes reach the program only through its files.
  const Case cases[] = {
    {"module file, event log", "--module bad_shader.txt --events e.jsonl --events-draw", "e.jsonl", true},
#if !defined(_WIN32)
    {"--set, event log", "--set 'shader=beam\xff' --events e.jsonl --events-draw", "e.jsonl", true},
    {"--sweep, table", "--sweep 'shader=a\xff,b' --seeds 1,2 --table json t.json", "t.json", false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Run(c.arguments), sandbox::kExitOk) << Err();
    EXPECT_EQ(Err().find("terminate"), std::string::npos) << Err();
    const std::string text = ReadFileBytes(dir_.File(c.json));
    EXPECT_TRUE(c.lines ? EveryLineIsJson(text) : !Json::parse(text, nullptr, false).is_discarded());
    EXPECT_NE(text.find("\xef\xbf\xbd"), std::string::npos) << "U+FFFD for the bad byte";
  }
#if !defined(_WIN32)
  // The sweep's table is printed too.
  EXPECT_NE(Out().find("laser-sandbox sweep: 2 variants"), std::string::npos) << Out();
#endif
  // The page embeds the module's parameters.
  ASSERT_EQ(Run("--module bad_shader.txt --html p.html"), sandbox::kExitOk) << Err();
  EXPECT_NE(ReadFileBytes(dir_.File("p.html")).find("beam\xef\xbf\xbd"), std::string::npos);
  // A scene is JSON: its reader refuses such bytes with the file's name.
  WriteFileBytes(dir_.File("bad.json"), "{\"frames\": 5, \"targets\": [{\"name\": \"a\xff\"}]}");
  EXPECT_EQ(Run("bad.json"), sandbox::kExitUsage);
  EXPECT_NE(Err().find("bad.json: not valid JSON"), std::string::npos) << Err();
}

// An output that names one of the run's inputs, however spelt, is refused before the run and
// the input stays as it was.
TEST_F(OutputSafetyTest, AnOutputThatIsAnInputIsRefusedBeforeTheRun) {
  fs::create_directory(dir_.File("sub"));
  ASSERT_EQ(Run("--save-game game.sav --at 40"), sandbox::kExitOk) << Err();
  const std::string module = ReadFileBytes(dir_.File("laser.txt"));
  const std::string scene = ReadFileBytes(dir_.File("room.json"));
  const std::string game = ReadFileBytes(dir_.File("game.sav"));
  const std::pair<const char*, const char*> cases[] = {
      {"--module laser.txt --png laser.txt", "the picture would replace the module file"},
      {"room.json --events ./sub/../room.json", "the event log would replace the scene"},
      {"--module laser.txt --html sub/../laser.txt", "the report page would replace the module file"},
      {"--load-game game.sav --save-game ./game.sav --at 60", "the saved game would replace the loaded game"},
      {"--load-game game.sav --png game.sav", "the picture would replace the loaded game"},
      {"--compare laser.txt --png laser.txt", "the picture would replace module B"},
      {"room.json --seeds 1,2 --table csv room.json", "the table would replace the scene"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Run(arguments), sandbox::kExitUsage) << Err();
    EXPECT_NE(Err().find(message), std::string::npos) << Err();
    EXPECT_EQ(ReadFileBytes(dir_.File("laser.txt")), module);
    EXPECT_EQ(ReadFileBytes(dir_.File("room.json")), scene);
    EXPECT_EQ(ReadFileBytes(dir_.File("game.sav")), game);
  }
}

// A folder (and on Linux a device) where an output goes is refused for every output, before
// the run, and stays what it is.
TEST_F(OutputSafetyTest, AnOutputThatIsNoRegularFileIsRefusedAndKept) {
  fs::create_directory(dir_.File("folder"));
  std::vector<std::string> targets = {"folder"};
#if !defined(_WIN32)
  // A null device of the test's own, never the system's: a fault would replace it.
  if (MakeNullDevice(dir_.File("device"))) targets.push_back("device");
#endif
  for (const std::string& target : targets) {
    for (const char* option : {"--png", "--events", "--html", "--save-module"}) {
      SCOPED_TRACE(std::string(option) + " " + target);
      EXPECT_EQ(Run(std::string(option) + " " + target), sandbox::kExitFailure) << Err();
      EXPECT_NE(Err().find(target + ": "), std::string::npos) << Err();
      EXPECT_NE(Err().find("it is not a regular file"), std::string::npos) << Err();
    }
    SCOPED_TRACE(target);
    EXPECT_EQ(Run("--save-game " + target + " --at 3"), sandbox::kExitFailure) << Err();
    EXPECT_NE(Err().find("it is not a regular file"), std::string::npos) << Err();
    EXPECT_EQ(Run("--seeds 1,2 --table json " + target), sandbox::kExitFailure) << Err();
    EXPECT_NE(Err().find("it is not a regular file"), std::string::npos) << Err();
    EXPECT_EQ(Out().find("sweep"), std::string::npos) << "refused before the runs";
  }
  EXPECT_TRUE(fs::is_directory(dir_.File("folder")));
  EXPECT_TRUE(fs::is_empty(dir_.File("folder")));
#if !defined(_WIN32)
  EXPECT_TRUE(!fs::exists(dir_.File("device")) || fs::is_character_file(dir_.File("device")));
#endif
}

// A run that fails keeps the old event log: the engine cannot re-create the loaded game's
// entities here. A --save-game path that cannot be written is refused before the run, so the
// log is not touched either.
TEST_F(OutputSafetyTest, ARunThatFailsLeavesTheOldEventLogWhole) {
  ASSERT_EQ(Run("--save-game game.sav --at 50"), sandbox::kExitOk) << Err();
  WriteFileBytes(dir_.File("events.jsonl"), "the old log\n");
  EXPECT_EQ(Run("--load-game game.sav --events events.jsonl --test-fail-entity 1"), sandbox::kExitFailure);
  EXPECT_EQ(ReadFileBytes(dir_.File("events.jsonl")), "the old log\n");
  EXPECT_EQ(Run("--events events.jsonl --save-game none/game.sav --at 20"), sandbox::kExitFailure);
  EXPECT_NE(Err().find("none/game.sav: cannot create the saved game"), std::string::npos) << Err();
  EXPECT_EQ(ReadFileBytes(dir_.File("events.jsonl")), "the old log\n");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"events.jsonl", "game.sav", "laser.txt", "room.json", "sandbox.png"}));
}

#if !defined(_WIN32)
// Killed mid-write by a file-size limit (as a full disk or a kill would stop it): the program
// dies, the old file is whole.
TEST_F(OutputSafetyTest, AWriteKilledMidwayLeavesTheOldFileWhole) {
  for (const char* option : {"--events", "--html", "--png"}) {
    SCOPED_TRACE(option);
    WriteFileBytes(dir_.File("out.file"), "the old output");
    EXPECT_NE(RunProgramWithFileLimit(dir_.Path(), std::string(option) + " out.file --events-draw", 16),
              sandbox::kExitOk);
    EXPECT_EQ(ReadFileBytes(dir_.File("out.file")), "the old output");
  }
}
#endif

// --save-module: a save that cannot back up the old file does not replace it, and a refused save
// leaves no backup behind.
TEST_F(OutputSafetyTest, ASaveWithNoBackupOrOneRefusedLeavesTheOldFileAndNoBackup) {
  // The backup's name (the path and a time stamp) no longer fits.
  const std::string long_name = std::string(240 - dir_.Path().size(), 'm') + ".txt";
  WriteFileBytes(dir_.File(long_name), "old");
  EXPECT_EQ(Run("--save-module " + dir_.File(long_name)), sandbox::kExitFailure);
  EXPECT_NE(Err().find("the old file could not be backed up (the path is too long"), std::string::npos)
      << Err();
  EXPECT_EQ(Out().find("saved"), std::string::npos) << Out();
  EXPECT_EQ(ReadFileBytes(dir_.File(long_name)), "old");
  fs::remove(dir_.File(long_name));

  // A read-only module file is kept, and refused before anything is copied.
  WriteFileBytes(dir_.File("kept.txt"), "old");
  fs::permissions(dir_.File("kept.txt"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Run("--save-module kept.txt"), sandbox::kExitFailure);
  // Linux's super-user is told of the mark; others, and Windows, that this user may not write it.
  EXPECT_NE(Err().find("kept.txt: the module file could not be saved: "), std::string::npos) << Err();
  EXPECT_EQ(ReadFileBytes(dir_.File("kept.txt")), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"kept.txt", "laser.txt", "room.json"}));
  fs::permissions(dir_.File("kept.txt"), fs::perms::owner_write, fs::perm_options::add);
}

// Warnings and the summary print names from files with their control bytes escaped; a number
// too small for a float is warned of.
TEST_F(OutputSafetyTest, ControlBytesAreEscapedAndATinyNumberIsWarnedOf) {
  WriteFileBytes(dir_.File("odd.txt"), "module = wpLaser\nvelocity = 1e-50\nbell\x07\x1b[2J = 1\n");
  std::string scene = ReadFileBytes(ExamplePath("room.json"));
  const std::size_t crate = scene.find("\"crate\"");
  ASSERT_NE(crate, std::string::npos);
  scene.replace(crate, 7, "\"cr\\u001b[31mate\\u0000\"");
  WriteFileBytes(dir_.File("odd.json"), scene);
  ASSERT_EQ(Run("odd.json --module odd.txt --frames 3"), sandbox::kExitOk) << Err();
  EXPECT_NE(Err().find("odd.txt:2: warning: '1e-50' is too small for a float and reads as 0 for velocity"),
            std::string::npos)
      << Err();
  EXPECT_NE(Err().find("unknown key 'bell\\x07\\x1B[2J' ignored"), std::string::npos) << Err();
  EXPECT_NE(Out().find("cr\\x1B[31mate\\x00"), std::string::npos) << Out();
  for (const std::string& text : {Err(), Out()}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\x07'), std::string::npos);
  }
}

// Names outside the ANSI code page work on Windows as on Linux: read, written, and printed as
// UTF-8.
TEST_F(OutputSafetyTest, NamesOutsideTheAnsiCodePageAreReadWrittenAndPrinted) {
  const std::string module = "\xd0\x96\xd1\x83\xd0\xba.txt";   // Жук.txt
  const std::string picture = "\xe6\x97\xa5\xe6\x9c\xac.png";  // 日本.png
  {
    std::ofstream file(fs::u8path(dir_.File(module)), std::ios::binary);
    file << ReadFileBytes(ExamplePath("laser.txt")) << "damage = lots\n";
  }
  EXPECT_EQ(Run("--module " + module), sandbox::kExitUsage);
  EXPECT_NE(Err().find(module + ":"), std::string::npos) << Err();
  {
    std::ofstream file(fs::u8path(dir_.File(module)), std::ios::binary);
    file << ReadFileBytes(ExamplePath("laser.txt"));
  }
  ASSERT_EQ(Run("--module " + module + " --png " + picture + " --frames 5"), sandbox::kExitOk) << Err();
  EXPECT_NE(Out().find(module), std::string::npos) << Out();
  EXPECT_NE(Out().find(picture), std::string::npos) << Out();
  EXPECT_TRUE(fs::is_regular_file(fs::u8path(dir_.File(picture))));
}

// A module file saved to a name outside the ANSI code page is saved under that name, on Windows
// as on Linux, and saved again over it with the old file backed up beside it; no other file is
// left. On Windows the plug-in cannot open such a name itself.
TEST_F(OutputSafetyTest, AModuleFileSavedToANameOutsideTheAnsiCodePageIsThatFileAndItsBackup) {
  const std::string zhuk = "\xd0\x96\xd1\x83\xd0\xba";  // Жук
  const struct {
    std::string folder;  // in the test's folder, made first; its name with a separator
    std::string name;
  } cases[] = {
      {"", zhuk + ".txt"},         {"", "\xe6\x97\xa5\xe6\x9c\xac.txt"},  // 日本.txt
      {"", "caf\xc3\xa9.txt"},    // café.txt, within the Western code page
      {zhuk + "/", "laser.txt"},  // a plain name in a folder outside it
      {zhuk + "/", zhuk + ".txt"},
  };
  const auto listing = [this](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::u8path(dir_.File(folder)))) {
      const std::u8string name = entry.path().filename().u8string();
      if (name != u8"out.txt" && name != u8"err.txt") found.emplace_back(name.begin(), name.end());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  const auto bytes = [this](const std::string& path) {
    std::ifstream file(fs::u8path(dir_.File(path)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  for (const auto& c : cases) {
    const std::string path = c.folder + c.name;
    SCOPED_TRACE(path);
    if (!c.folder.empty()) fs::create_directories(fs::u8path(dir_.File(c.folder)));
    const std::vector<std::string> before = listing(c.folder);
    ASSERT_EQ(Run("--save-module " + path), sandbox::kExitOk) << Err();
    EXPECT_NE(Out().find("module file saved to " + path), std::string::npos) << Out();
    EXPECT_EQ(bytes(path).rfind("// *** Module autosave ***", 0), 0u) << bytes(path);
    std::vector<std::string> expected = before;
    expected.push_back(c.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(c.folder), expected);

    { std::ofstream(fs::u8path(dir_.File(path)), std::ios::binary) << "old"; }
    ASSERT_EQ(Run("--save-module " + path), sandbox::kExitOk) << Err();
    const std::string told = "; the old file is backed up as " + path + ".";
    const std::size_t said = Out().find(told);
    ASSERT_NE(said, std::string::npos) << Out();
    const std::size_t from = said + told.size() - path.size() - 1;
    const std::string backup = Out().substr(from, Out().find_first_of("\r\n", said) - from);
    EXPECT_EQ(bytes(backup), "old");
    EXPECT_EQ(bytes(path).rfind("// *** Module autosave ***", 0), 0u) << bytes(path);
    expected.push_back(backup.substr(c.folder.size()));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(c.folder), expected);
  }
}

}  // namespace
}  // namespace wpl::testing
