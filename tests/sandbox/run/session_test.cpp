// The frame loop's observers: each one hears every frame's start and end, every shot and every
// engine event with its frame, in the loop's order; nothing while the session is muted.

#include "run/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../engine/shader.h"
#include "../../../engine/world.h"
#include "../common/sandbox_run.h"
#include "run/loaded_weapon.h"
#include "run/teller.h"

namespace wpl::testing {
namespace {

using Ignored = sandbox::NoDiagnostics;

// What the loop handed over, one word each: "start 0", "shot 0 beam", "created 0 shot 0",
// "end 0".
class Heard : public sandbox::RunObserver {
 public:
  void FrameStarts(int frame) override { said.push_back("start " + std::to_string(frame)); }
  void ShotFired(int shot, zorEntityRef* beam) override {
    said.push_back("shot " + std::to_string(shot) + (beam != nullptr ? " beam" : " none"));
  }
  void Event(const sandbox::RunEvent& event) override {
    if (event.world.kind != host::EventKind::EntityCreated || event.in_frame) return;
    said.push_back("created " + std::to_string(event.frame) + " shot " + std::to_string(event.firing_shot));
  }
  void FrameEnds(int frame) override { said.push_back("end " + std::to_string(frame)); }
  std::vector<std::string> said;
};

class SessionTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_EQ(weapon_.Open(WPL_PLUGIN_PATH, "", teller_), sandbox::OutcomeKind::Done);
    ASSERT_EQ(weapon_.Configure("built-in", {}, teller_), sandbox::OutcomeKind::Done);
    scene_ = sandbox::ParseScene(R"({"frames": 3, "shooters": [{"name": "g", "position": [0, 1, 0]}],
        "shots": [{"frame": 0, "shooter": "g", "direction": [0, 0, 1]},
                  {"frame": 2, "shooter": "g", "direction": [1, 0, 0]}]})",
                                 "s.json");
  }
  Ignored ignored_;
  sandbox::Teller teller_{ignored_};
  sandbox::LoadedWeapon weapon_;
  sandbox::Scene scene_;
};

TEST_F(SessionTest, EveryObserverHearsTheFramesShotsAndEventsInTheLoopsOrder) {
  sandbox::Session session(scene_, weapon_.Weapon());
  Heard first, second;
  session.AddObserver(first);
  session.AddObserver(second);
  session.Build();
  ASSERT_TRUE(session.Run(0, scene_.frames, nullptr));
  const std::vector<std::string> expected = {
      "start 0", "created 0 shot 0", "shot 0 beam", "end 0", "start 1", "end 1",
      "start 2", "created 2 shot 1", "shot 1 beam", "end 2", "start 3",
  };
  EXPECT_EQ(first.said, expected);
  EXPECT_EQ(second.said, expected);
  // The figures are counted by an observer of the same loop.
  EXPECT_EQ(session.Stats().shots, 2);
  EXPECT_EQ(session.Stats().frames_run, 3);
}

TEST_F(SessionTest, StoppedRunEndsWithoutTheLastFramesStartAndMutedEventsReachNoOne) {
  sandbox::Session session(scene_, weapon_.Weapon());
  Heard heard;
  session.AddObserver(heard);
  session.Build();
  {
    const sandbox::Session::Muted muted = session.Mute();
    zorWorld_DestroyEntity(zorWorld_CreateEntity(0, 0, 0));
  }
  EXPECT_TRUE(heard.said.empty());
  ASSERT_FALSE(session.Run(0, scene_.frames, [](int frame) { return frame < 1; }));
  EXPECT_EQ(heard.said,
            (std::vector<std::string>{"start 0", "created 0 shot 0", "shot 0 beam", "end 0", "start 1"}));
}

// A frame has several draw calls a beam: the engine makes them events only while an observer
// of the session reads them, and every observer hears them then.
TEST_F(SessionTest, DrawCallsReachTheObserversOnlyWhenOneAsks) {
  class Draws : public sandbox::RunObserver {
   public:
    explicit Draws(bool wants) : wants_(wants) {}
    void Event(const sandbox::RunEvent& event) override {
      if (event.world.kind == host::EventKind::Draw) ++heard;
    }
    void FrameEnds(int) override { drawn += host::FrameDrawList().size(); }
    bool WantsDrawEvents() const override { return wants_; }
    std::size_t heard = 0;
    std::size_t drawn = 0;

   private:
    bool wants_;
  };
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "one observer asks" : "none asks");
    {
      sandbox::Session session(scene_, weapon_.Weapon());
      Draws listening(false), asking(asked);
      session.AddObserver(listening);
      session.AddObserver(asking);
      session.Build();
      ASSERT_TRUE(session.Run(0, scene_.frames, nullptr));
      EXPECT_GT(listening.drawn, 0u);
      EXPECT_EQ(listening.heard, asked ? listening.drawn : 0u);
      EXPECT_EQ(asking.heard, listening.heard);
    }
    host::ResetWorld();  // the beams point at the class
  }
}

// The engine keeps a frame's draw list only while an observer of the session reads it.
TEST_F(SessionTest, DrawListIsKeptOnlyWhileAnObserverReadsIt) {
  class Counting : public sandbox::RunObserver {
   public:
    explicit Counting(bool reads) : reads_(reads) {}
    void FrameEnds(int) override { drawn += host::FrameDrawList().size(); }
    bool ReadsDrawList() const override { return reads_; }
    std::size_t drawn = 0;

   private:
    bool reads_;
  };
  for (const bool reads : {false, true}) {
    SCOPED_TRACE(reads ? "one observer reads it" : "none reads it");
    {
      sandbox::Session session(scene_, weapon_.Weapon());
      Counting other(false), reader(reads);
      session.AddObserver(other);
      session.AddObserver(reader);
      session.Build();
      ASSERT_TRUE(session.Run(0, scene_.frames, nullptr));
      EXPECT_EQ(reader.drawn > 0u, reads);
    }
    host::ResetWorld();  // the beams point at the class
    D3DXVECTOR3 point{};
    zorShader_DrawBeam(nullptr, &point, &point, 1, 1, 0);
    EXPECT_EQ(host::FrameDrawList().size(), 1u) << "kept again once the session is gone";
    host::ResetWorld();
  }
}

}  // namespace
}  // namespace wpl::testing
