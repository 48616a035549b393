// Saved games: a run saved at frame N and loaded gives, from N on, the events of the run that
// was never interrupted; damaged files are refused before anything is built.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <vector>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "formats/saved_game.h"

namespace wpl::testing {
namespace {

class SavedGameTest : public SandboxTest {
 protected:
  // Event lines of frames from on, without the table of names that heads a log.
  static std::string EventsFrom(const std::string& log, int from) {
    std::istringstream lines(log);
    std::string line;
    std::string kept;
    while (std::getline(lines, line)) {
      const nlohmann::json event = nlohmann::json::parse(line);
      if (event["frame"].get<int>() >= from && event["event"] != "names") kept += line + "\n";
    }
    return kept;
  }

  // The targets' damage, health and fate. Their damage per second and the table of shots follow:
  // a loaded game knows neither the first hits nor the shots from before it.
  // Without the reflections: a loaded game counts those from its first frame.
  static std::string DamageSection(const std::string& summary) {
    const std::size_t begin = summary.find("damage taken");
    std::string section = summary.substr(begin, summary.find("  damage per second") - begin);
    return std::regex_replace(section, std::regex(", [0-9]+ reflections?"), "");
  }

  // The rows of the table of shots, one line each (a row's further targets on lines of their own).
  static std::vector<std::string> ShotRows(const std::string& summary) {
    std::vector<std::string> rows;
    const std::size_t table = summary.find("  per shot");  // none when no shot was fired
    if (table == std::string::npos) return rows;
    std::istringstream lines(summary.substr(table));
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line) && line.rfind("    ", 0) == 0) rows.push_back(line);
    return rows;
  }

  SandboxResult Save(int at, const std::string& path) {
    sandbox::Options options = BaseOptions();
    options.run.save_game_path = path;
    options.run.save_at = at;
    return RunInProcess(options);
  }

  SandboxResult Load(const std::string& path, const std::string& events) {
    sandbox::Options options = BaseOptions();
    options.run.load_game_path = path;
    options.run.events_path = events;
    return RunInProcess(options);
  }
};

TEST_F(SavedGameTest, LoadedRunGoesOnExactlyAsTheUninterruptedOne) {
  sandbox::Options whole = BaseOptions();
  whole.run.events_path = dir_.File("whole.jsonl");
  const SandboxResult uninterrupted = RunInProcess(whole);
  ASSERT_EQ(uninterrupted.code, sandbox::kExitOk) << uninterrupted.err;
  const std::string log = ReadFileBytes(whole.run.events_path);

  for (const int at : {0, 1, 14, 37, 90, 149, 150}) {
    SCOPED_TRACE("saved at frame " + std::to_string(at));
    const std::string game = dir_.File("game" + std::to_string(at) + ".sav");
    const SandboxResult saving = Save(at, game);
    ASSERT_EQ(saving.code, sandbox::kExitOk) << saving.err;
    EXPECT_EQ(SummaryFigure(saving.out, "explosions"), SummaryFigure(uninterrupted.out, "explosions"));

    const SandboxResult loaded = Load(game, dir_.File("loaded.jsonl"));
    ASSERT_EQ(loaded.code, sandbox::kExitOk) << loaded.err;
    const std::string loaded_log = ReadFileBytes(dir_.File("loaded.jsonl"));
    EXPECT_EQ(loaded_log.rfind("{\"event\":\"names\",\"frame\":" + std::to_string(at) + ",", 0), 0u)
        << loaded_log;
    EXPECT_EQ(EventsFrom(loaded_log, at), EventsFrom(log, at));
    EXPECT_EQ(DamageSection(loaded.out), DamageSection(uninterrupted.out));
    // The shots fired after the load did what they did in the whole run.
    const std::vector<std::string> whole_rows = ShotRows(uninterrupted.out);
    for (const std::string& row : ShotRows(loaded.out)) {
      EXPECT_NE(std::find(whole_rows.begin(), whole_rows.end(), row), whole_rows.end()) << row;
    }
    EXPECT_EQ(SummaryFigure(loaded.out, "live tracked blocks"), 0);
  }
}

TEST_F(SavedGameTest, DamagedFilesAreRefusedAndNothingRuns) {
  const std::string game = dir_.File("game.sav");
  ASSERT_EQ(Save(60, game).code, sandbox::kExitOk);
  const std::string bytes = ReadFileBytes(game);
  ASSERT_GT(bytes.size(), 200u);

  std::vector<std::pair<std::string, std::string>> damaged = {
      {"empty", ""},
      {"cut to the header", bytes.substr(0, 20)},
      {"cut short by one byte", bytes.substr(0, bytes.size() - 1)},
      {"cut in half", bytes.substr(0, bytes.size() / 2)},
      {"one byte longer", bytes + "x"},
  };
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{9}, std::size_t{13}, bytes.size() / 2, bytes.size() - 1}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    damaged.emplace_back("byte " + std::to_string(at) + " changed", changed);
  }
  for (const auto& [what, content] : damaged) {
    SCOPED_TRACE(what);
    WriteFileBytes(dir_.File("bad.sav"), content);
    const SandboxResult loaded = Load(dir_.File("bad.sav"), dir_.File("bad.jsonl"));
    EXPECT_EQ(loaded.code, sandbox::kExitUsage);
    EXPECT_NE(loaded.err.find("refused"), std::string::npos) << loaded.err;
    EXPECT_TRUE(loaded.out.empty());
    EXPECT_TRUE(ReadFileBytes(dir_.File("bad.jsonl")).empty()) << "a refused game must not run";
  }
}

// Files with a good checksum whose counts or ids would make the loader allocate or spend without
// bound: each is refused at once with what is wrong.
TEST_F(SavedGameTest, ForgedCountsAndIdsAreRefused) {
  const std::string game = dir_.File("game.sav");
  ASSERT_EQ(Save(60, game).code, sandbox::kExitOk);
  const std::string bytes = ReadFileBytes(game);
  // Header words: frame at 12, next entity id at 32, target count at 36; two targets of 20 bytes,
  // then the beam count at 80 and the first beam's record size at 112.
  const struct {
    std::size_t at;
    std::uint32_t word;
    const char* message;
  } cases[] = {
      {12, 0xFFFFFFFFu, "refused: saved at frame 4294967295, past the scene's 150 frames"},
      {32, 0x7FFFFFFFu, "refused: next entity id 2147483647 is more than 60 frames can use"},
      {32, 0xFFFFFFFFu, "refused: next entity id 4294967295 is more than 60 frames can use"},
      {36, 0xFFFFFFFFu, "refused: target count does not fit the file"},
      {80, 0xFFFFFFFFu, "refused: beam count does not fit the file"},
      {112, 0xFFFFFFFFu, "refused: beam 0: record does not fit the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string forged = bytes;
    std::memcpy(forged.data() + c.at, &c.word, 4);
    const std::uint64_t sum = sandbox::Fnv1a64(forged.data(), forged.size() - 8);
    std::memcpy(forged.data() + forged.size() - 8, &sum, 8);
    WriteFileBytes(dir_.File("forged.sav"), forged);
    const SandboxResult loaded = Load(dir_.File("forged.sav"), dir_.File("forged.jsonl"));
    EXPECT_EQ(loaded.code, sandbox::kExitUsage);
    EXPECT_NE(loaded.err.find(c.message), std::string::npos) << loaded.err;
    EXPECT_TRUE(ReadFileBytes(dir_.File("forged.jsonl")).empty()) << "a refused game must not run";
  }
}

TEST_F(SavedGameTest, GameOfAnotherSceneIsRefused) {
  const std::string game = dir_.File("game.sav");
  ASSERT_EQ(Save(30, game).code, sandbox::kExitOk);
  sandbox::Options options = BaseOptions();
  options.run.scene_path = ExamplePath("storm.json");
  options.run.load_game_path = game;
  const SandboxResult loaded = RunInProcess(options);
  EXPECT_EQ(loaded.code, sandbox::kExitUsage);
  EXPECT_NE(loaded.err.find("refused: saved with another scene"), std::string::npos) << loaded.err;
}

}  // namespace
}  // namespace wpl::testing
