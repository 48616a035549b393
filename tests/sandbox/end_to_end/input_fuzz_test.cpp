// Seeded mutation fuzzing of everything the sandbox reads from outside: module files, scene files,
// saved games. Every case must end in success or in an error message; a crash, a hang or a
// sanitizer report fails the run. The seed is fixed, so a failing case repeats.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "../../../host/host_api.h"
#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "formats/module_reader.h"
#include "formats/saved_game.h"
#include "formats/scene.h"
#include "mutations.h"
#include "run/plugin_loader.h"

namespace wpl::testing {
namespace {

// Outcome of one parse: true when accepted; a SceneError is the only way to refuse.
bool ParsesOrRefuses(const std::string& text, std::string& failure) {
  try {
    sandbox::ParseScene(text, "fuzz.json");
    return true;
  } catch (const sandbox::SceneError& e) {
    if (std::string(e.what()).rfind("fuzz.json: ", 0) != 0) failure = std::string("unlabelled: ") + e.what();
  } catch (const std::exception& e) {
    failure = std::string("escaped exception: ") + e.what();
  }
  return false;
}

std::string Printable(const std::string& text) {
  std::string out;
  for (const char c : text.substr(0, 300)) {
    out += (c >= 32 && c < 127) ? std::string(1, c) : "\\x" + std::to_string(static_cast<unsigned char>(c));
  }
  return out;
}

class InputFuzzTest : public SandboxTest {};

TEST_F(InputFuzzTest, SceneTextsParseOrFailWithALabelledError) {
  const std::vector<std::string> seeds = {ReadFileBytes(ExamplePath("room.json")),
                                          ReadFileBytes(ExamplePath("storm.json"))};
  Mutator m(0x5CE7E);
  int accepted = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string text = m.Mutate(seeds[m.Below(seeds.size())]);
    std::string failure;
    accepted += ParsesOrRefuses(text, failure) ? 1 : 0;
    if (!failure.empty()) ADD_FAILURE() << "case " << i << ": " << failure << "\n" << Printable(text);
  }
  EXPECT_GT(accepted, 0) << "no mutation survived: the cases test only the JSON parser";
}

TEST_F(InputFuzzTest, SceneFieldsParseOrFailWithALabelledError) {
  const std::vector<Json> seeds = {Json::parse(ReadFileBytes(ExamplePath("room.json"))),
                                   Json::parse(ReadFileBytes(ExamplePath("storm.json")))};
  Mutator m(0xF1E1D);
  for (int i = 0; i < 200; ++i) {
    const std::string text = MutateSceneTree(seeds[m.Below(seeds.size())], m);
    std::string failure;
    ParsesOrRefuses(text, failure);
    if (!failure.empty()) ADD_FAILURE() << "case " << i << ": " << failure << "\n" << Printable(text);
  }
}

TEST_F(InputFuzzTest, ModuleTextsApplyOrChangeNothing) {
  sandbox::Plugin plugin;
  ASSERT_TRUE(plugin.Open(WPL_PLUGIN_PATH)) << plugin.Error();
  plugin.Setup("laser", "", "wpLaser");
  plugin.Start();
  vexObjClass& cls = *plugin.Class();
  const std::vector<std::string> seeds = {ReadFileBytes(ExamplePath("laser.txt")),
                                          ReadFileBytes(ExamplePath("storm.txt"))};
  Mutator m(0x30D01E);
  for (int i = 0; i < 1500; ++i) {
    const std::string text = m.Mutate(seeds[m.Below(seeds.size())]);
    const sandbox::ModuleReadResult read = sandbox::ReadModuleText(cls, text, "fuzz.txt");
    for (const std::string& error : read.errors) {
      if (error.rfind("fuzz.txt:", 0) != 0) ADD_FAILURE() << "case " << i << ": unlabelled error " << error;
    }
    if (!read.Ok()) {
      EXPECT_EQ(read.changed, 0) << "case " << i;
    }
  }
  host::ResetWorld();
  plugin.Close();
}

// The checksum made right again, so a mutation reaches the checks behind it.
std::string WithChecksum(std::string bytes) {
  if (bytes.size() < 8) return bytes;
  const std::uint64_t sum = sandbox::Fnv1a64(bytes.data(), bytes.size() - 8);
  std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
  return bytes;
}

// A saved game with one edit: random bytes, or a 32-bit word set to an extreme value.
std::string MutateGame(const std::string& game, Mutator& m) {
  std::string bytes = game;
  if (m.Below(2) == 0) {
    bytes = m.Mutate(bytes);
  } else {
    static constexpr std::uint32_t kWords[] = {0,           1,           2,           0x7FFFFFFFu,
                                               0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 4096};
    const std::uint32_t word =
        m.Below(4) == 0 ? static_cast<std::uint32_t>(m.Below(1u << 31)) : kWords[m.Below(std::size(kWords))];
    const std::size_t at = 4 * m.Below((bytes.size() - 8) / 4);
    std::memcpy(bytes.data() + at, &word, 4);
  }
  return m.Below(4) == 0 ? bytes : WithChecksum(bytes);
}

class InputFuzzRunTest : public InputFuzzTest {
 protected:
  // Runs of the built-in scene kept short: the save is made at frame 20 of 24, with beams in flight.
  static constexpr int kFrames = 24;

  std::string MakeGame() {
    sandbox::Options options = BaseOptions();
    options.run.frames = kFrames;
    options.run.save_game_path = dir_.File("real.sav");
    options.run.save_at = 20;
    const SandboxResult saving = RunInProcess(options);
    EXPECT_EQ(saving.code, sandbox::kExitOk) << saving.err;
    return ReadFileBytes(options.run.save_game_path);
  }

  // A refused input exits with the usage code and says why; nothing else may end a run early.
  static void ExpectDoneOrRefused(const SandboxResult& run, const std::string& what) {
    if (run.code == sandbox::kExitOk) {
      EXPECT_EQ(SummaryFigure(run.out, "live tracked blocks"), 0) << what;
      return;
    }
    EXPECT_EQ(run.code, sandbox::kExitUsage) << what << "\n" << run.err;
    EXPECT_FALSE(run.err.empty()) << what;
    EXPECT_TRUE(run.out.empty()) << what;
  }
};

// Values that size the run: refused when no run could hold them, else run with bounded work
// (a frame looks up only its own shots; the trail walks only live beams).
TEST_F(InputFuzzRunTest, AbsurdScenesAreRefusedOrRunBounded) {
  const auto shots = [](int count, int spacing) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
      list.push_back({{"frame", i * spacing}, {"origin", {0, 1, 0}}, {"direction", {0, 0, 1}}});
    }
    return list;
  };
  const struct {
    const char* what;
    Json scene;
    const char* refusal;  // empty: the run goes to its end
  } cases[] = {
      {"entity cap 1e9", {{"entity_cap", 1'000'000'000}}, "entity_cap: value out of range"},
      {"frames 1e8", {{"frames", 100'000'000}}, "frames: value out of range"},
      {"frames 1e39", {{"frames", 1e39}}, "frames: expected an integer"},
      {"ticks 2^32", {{"ticks_per_frame", 4294967296LL}}, "ticks_per_frame: value out of range"},
      {"negative time", {{"time_per_frame", -0.5}}, "time_per_frame: must not be negative"},
      {"3000 shots in one frame, cap 64", {{"frames", 3}, {"entity_cap", 64}, {"shots", shots(3000, 0)}}, ""},
      {"1000 shots over 2000 frames", {{"frames", 2000}, {"shots", shots(1000, 2)}}, ""},
      {"geometry at 1e38",
       {{"frames", 5},
        {"geometry", {{{"type", "box"}, {"min", {-3e38, -3e38, -3e38}}, {"max", {3e38, 1, 3e38}}}}},
        {"shots", shots(2, 1)}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(dir_.File("absurd.json"), c.scene.dump());
    sandbox::Options options = BaseOptions();
    options.run.scene_path = dir_.File("absurd.json");
    options.run.png_path = dir_.File("absurd.png");
    const SandboxResult run = RunInProcess(options);
    if (*c.refusal == '\0') {
      EXPECT_EQ(run.code, sandbox::kExitOk) << run.err;
      EXPECT_EQ(SummaryFigure(run.out, "live tracked blocks"), 0);
    } else {
      EXPECT_EQ(run.code, sandbox::kExitUsage);
      EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
    }
  }
}

TEST_F(InputFuzzRunTest, SavedGamesDecodeOrAreRefused) {
  const std::string game = MakeGame();
  ASSERT_GT(game.size(), 100u);
  Mutator m(0x5A7ED);
  for (int i = 0; i < 2000; ++i) {
    const std::string bytes = MutateGame(game, m);
    sandbox::SavedGame decoded;
    std::string error;
    if (!sandbox::DecodeSavedGame(bytes, decoded, error)) {
      EXPECT_FALSE(error.empty()) << "case " << i;
    }
  }
}

TEST_F(InputFuzzRunTest, DamagedSavedGamesLoadOrAreRefused) {
  const std::string game = MakeGame();
  Mutator m(0x10AD);
  int runs = 0;
  for (int i = 0; runs < 60 && i < 5000; ++i) {
    const std::string bytes = MutateGame(game, m);
    sandbox::SavedGame decoded;
    std::string error;
    if (!sandbox::DecodeSavedGame(bytes, decoded, error)) continue;  // refused before any run
    ++runs;
    WriteFileBytes(dir_.File("fuzz.sav"), bytes);
    sandbox::Options options = BaseOptions();
    options.run.frames = kFrames;
    options.run.load_game_path = dir_.File("fuzz.sav");
    ExpectDoneOrRefused(RunInProcess(options), "case " + std::to_string(i));
  }
  EXPECT_EQ(runs, 60);
}

TEST_F(InputFuzzRunTest, DamagedScenesRunOrAreRefused) {
  const Json room = Json::parse(ReadFileBytes(ExamplePath("room.json")));
  Mutator m(0x5CE7E5);
  int runs = 0;
  for (int i = 0; runs < 25 && i < 2000; ++i) {
    const std::string text = m.Below(2) == 0 ? MutateSceneTree(room, m) : m.Mutate(room.dump());
    std::string failure;
    if (!ParsesOrRefuses(text, failure)) continue;
    ++runs;
    WriteFileBytes(dir_.File("fuzz.json"), text);
    sandbox::Options options = BaseOptions();
    options.run.scene_path = dir_.File("fuzz.json");
    options.run.frames = 12;
    if (runs % 4 == 0) options.run.png_path = dir_.File("fuzz.png");  // drawing is slow in Debug
    ExpectDoneOrRefused(RunInProcess(options), "case " + std::to_string(i) + ": " + Printable(text));
  }
  EXPECT_EQ(runs, 25);
}

}  // namespace
}  // namespace wpl::testing
