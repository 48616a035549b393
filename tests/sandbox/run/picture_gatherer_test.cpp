// The picture's gathering as the frames run: every beam's path, one point a frame, checked
// against a walk of the world's entities at each frame end; and the draw list of the frame asked,
// by default the first frame a target was destroyed in, else the first with the most live beams.

#include "run/picture_gatherer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "../../../host/host_api.h"
#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "run/loaded_weapon.h"
#include "run/session.h"
#include "run/teller.h"

namespace wpl::testing {
namespace {

using Ignored = sandbox::NoDiagnostics;

bool Same(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Every beam's positions at each frame end, looked up by id; and how many draw calls each frame made.
class PathWalker : public sandbox::RunObserver {
 public:
  explicit PathWalker(const sandbox::SceneEntities& entities) : entities_(entities) {}
  void FrameEnds(int) override {
    for (zorEntityRef* entity : host::Entities()) {
      if (!entities_.IsSceneEntity(entity->id)) paths[entity->id].push_back(entity->position);
    }
    draws.push_back(host::FrameDrawList().size());
    std::size_t beams = 0;
    for (zorEntityRef* entity : host::Entities()) beams += entities_.IsSceneEntity(entity->id) ? 0 : 1;
    live.push_back(beams);
    bool any_destroyed = false;
    for (const sandbox::TargetState& t : entities_.Targets()) any_destroyed |= t.health <= 0;
    destroyed.push_back(any_destroyed);
  }
  std::map<std::uint32_t, std::vector<D3DXVECTOR3>> paths;
  std::vector<std::size_t> draws;
  std::vector<std::size_t> live;  // beams alive at each frame end
  std::vector<bool> destroyed;    // a target destroyed by each frame end

 private:
  const sandbox::SceneEntities& entities_;
};

using PictureGathererTest = SandboxTest;

TEST_F(PictureGathererTest, PathsAreTheBeamsPositionsAtEveryFrameEnd) {
  Ignored ignored;
  sandbox::Teller teller(ignored);
  sandbox::LoadedWeapon weapon;
  ASSERT_EQ(weapon.Open(WPL_PLUGIN_PATH, ExamplePath("storm.txt"), teller), sandbox::OutcomeKind::Done);
  ASSERT_EQ(weapon.Configure("storm.txt", {}, teller), sandbox::OutcomeKind::Done);
  sandbox::Scene scene = sandbox::ParseScene(ReadFileBytes(ExamplePath("storm.json")), "storm.json");
  // 60 frames: beams split, die and live on at the end; by frame 80 the core is destroyed.
  const struct { int frame, frames; } cases[] = {{-1, 60}, {-1, 90}, {0, 60}, {17, 60}};
  for (const auto& c : cases) {
    const int frame = c.frame;
    scene.frames = c.frames;
    SCOPED_TRACE(::testing::Message() << "frame " << frame << " of " << c.frames);
    {
      sandbox::Session session(scene, weapon.Weapon());
      sandbox::PictureGatherer gatherer(session.Entities(), frame);
      PathWalker walker(session.Entities());
      session.AddObserver(gatherer);
      session.AddObserver(walker);
      session.Build();
      host::SeedRandom(scene.seed);
      ASSERT_TRUE(session.Run(0, scene.frames, nullptr));
      const sandbox::RunPicture& picture = gatherer.Picture();
      ASSERT_GT(walker.paths.size(), 100u);
      ASSERT_EQ(picture.paths.size(), walker.paths.size());
      auto want = walker.paths.cbegin();
      for (const auto& [id, path] : picture.paths) {
        ASSERT_EQ(id, want->first);
        ASSERT_EQ(path.size(), want->second.size()) << "beam " << id;
        for (std::size_t i = 0; i < path.size(); ++i)
          ASSERT_TRUE(Same(path[i], want->second[i])) << "beam " << id << " point " << i;
        ++want;
      }
      int kept = frame;
      if (frame < 0) {
        const auto first_destroyed = std::find(walker.destroyed.begin(), walker.destroyed.end(), true);
        if (first_destroyed != walker.destroyed.end()) {
          kept = static_cast<int>(first_destroyed - walker.destroyed.begin());
        } else {
          for (int f = 0; f < scene.frames; ++f) {
            const auto i = static_cast<std::size_t>(f);
            if (walker.draws[i] > 0 &&
                (kept < 0 || walker.live[i] > walker.live[static_cast<std::size_t>(kept)]))
              kept = f;
          }
        }
      }
      EXPECT_EQ(c.frames == 90, frame < 0 && walker.destroyed[static_cast<std::size_t>(kept)])
          << "a kill to keep";
      EXPECT_EQ(picture.frame, kept);
      EXPECT_EQ(picture.draws.size(), walker.draws[static_cast<std::size_t>(kept)]);
    }
    host::ResetWorld();  // the beams point at the class
  }
}

}  // namespace
}  // namespace wpl::testing
