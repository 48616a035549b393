// The figures' counter follows beams through the engine's events alone. Its figures are checked
// against a walk of the whole world at every frame end, the plain way to count them, on runs that
// reflect, split, hit the entity cap and stop with beams alive; and across a saved game.

#include "run/stats_counter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../../host/host_api.h"
#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "cli/program_outputs.h"
#include "run/laser_beams.h"
#include "run/loaded_weapon.h"
#include "run/run.h"
#include "run/session.h"
#include "run/teller.h"

namespace wpl::testing {
namespace {

using Ignored = sandbox::NoDiagnostics;

// Pairs every live beam's deflections at each frame end with those it had at the last one (or as
// Fire made it), and counts the live beams, walking the world each time.
class WalkingCounter : public sandbox::RunObserver {
 public:
  explicit WalkingCounter(const sandbox::SceneEntities& entities) : entities_(entities) {}
  void ShotFired(int, zorEntityRef* beam) override {
    if (beam != nullptr) last_[beam->id] = sandbox::DeflectionsLeft(beam);
  }
  void FrameEnds(int) override {
    std::map<std::uint32_t, std::int32_t> now;
    for (zorEntityRef* entity : host::Entities()) {
      if (entities_.IsSceneEntity(entity->id)) continue;
      const std::int32_t left = sandbox::DeflectionsLeft(entity);
      if (const auto was = last_.find(entity->id); was != last_.end())
        reflections += static_cast<std::uint32_t>(was->second) - static_cast<std::uint32_t>(left);
      now[entity->id] = left;
    }
    live = now.size();
    last_.swap(now);
  }

  std::int64_t reflections = 0;
  std::size_t live = 0;

 private:
  const sandbox::SceneEntities& entities_;
  std::map<std::uint32_t, std::int32_t> last_;
};

using StatsCounterTest = SandboxTest;

TEST_F(StatsCounterTest, CountsWhatAWalkOfTheWorldEachFrameCounts) {
  const struct {
    const char* name;
    const char* scene;
    const char* module;
    int frames;
    std::size_t entity_cap;  // 0: the scene's
    int stop_at;             // before_frame stops the run here; -1: never
  } cases[] = {
      {"the room", "room.json", "laser.txt", 150, 0, -1},
      {"the storm, splitting up to its cap", "storm.json", "storm.txt", 200, 0, -1},
      {"the storm ended with beams alive", "storm.json", "storm.txt", 40, 5000, -1},
      {"the storm stopped before a frame", "storm.json", "storm.txt", 200, 5000, 37},
      {"the storm with room for one beam", "storm.json", "storm.txt", 60, 3, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ignored ignored;
    sandbox::Teller teller(ignored);
    sandbox::LoadedWeapon weapon;
    ASSERT_EQ(weapon.Open(WPL_PLUGIN_PATH, ExamplePath(c.module), teller), sandbox::OutcomeKind::Done);
    ASSERT_EQ(weapon.Configure(c.module, {}, teller), sandbox::OutcomeKind::Done);
    sandbox::Scene scene = sandbox::ParseScene(ReadFileBytes(ExamplePath(c.scene)), c.scene);
    scene.frames = c.frames;
    if (c.entity_cap != 0) scene.entity_cap = c.entity_cap;
    {
      sandbox::Session session(scene, weapon.Weapon());
      WalkingCounter walker(session.Entities());
      session.AddObserver(walker);
      session.Build();
      host::SeedRandom(scene.seed);
      const bool ran = session.Run(0, scene.frames, [&c](int frame) { return frame != c.stop_at; });
      EXPECT_EQ(ran, c.stop_at < 0);
      const sandbox::RunStats stats = session.Stats();
      EXPECT_GT(stats.reflections, 0);
      EXPECT_EQ(stats.reflections, walker.reflections);
      EXPECT_EQ(stats.live_beams, walker.live);
      EXPECT_EQ(stats.frames_run, c.stop_at < 0 ? c.frames : c.stop_at);
    }
    host::ResetWorld();  // the beams point at the class
  }
}

// Reflections are counted between frame ends, so a run saved at a frame and a run loaded from
// there count, between them, what the whole run counts.
TEST_F(StatsCounterTest, ALoadedGameCountsOnFromWhereTheSavedOneStopped) {
  const std::string game = dir_.File("storm.save");
  const auto run = [&](int frames, const std::string& save, const std::string& load) {
    sandbox::RunRequest request;
    request.plugin_path = WPL_PLUGIN_PATH;
    request.scene_path = ExamplePath("storm.json");
    request.frames = frames;
    request.save_game_path = save;
    request.save_at = save.empty() ? -1 : frames;
    request.load_game_path = load;
    Ignored ignored;
    const sandbox::RunResult result = sandbox::Run(request, sandbox::ProgramOutputs(), ignored);
    EXPECT_TRUE(result.outcome.Done());
    return result.tally.stats;
  };
  for (const int at : {12, 45}) {
    SCOPED_TRACE(at);
    const sandbox::RunStats whole = run(90, "", "");
    const sandbox::RunStats before = run(at, game, "");
    const sandbox::RunStats after = run(90, "", game);
    EXPECT_GT(before.live_beams, 0u);
    EXPECT_GT(after.reflections, 0);
    EXPECT_EQ(before.reflections + after.reflections, whole.reflections);
    EXPECT_EQ(after.live_beams, whole.live_beams);
  }
}

}  // namespace
}  // namespace wpl::testing
