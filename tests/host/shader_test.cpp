// Shader handles and the frame's draw list.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../engine/messages.h"
#include "../../engine/shader.h"
#include "../../engine/world.h"
#include "../../host/host_api.h"
#include "../common/draw_call_match.h"
#include "../common/host_fixture.h"

namespace {

using ShaderTest = wpl::testing::HostTest;

// Follows one good handle and two failing ones through creation and destruction, then reads the
// call log to see which of those calls were recorded.
TEST_F(ShaderTest, FailingNamesAndDestroyNullingTheHandle) {
  host::FailShaderName("broken");
  void* good = nullptr;
  // The two handles that are expected to fail start as non-null, so finding null afterwards proves
  // that a failed creation writes the handle.
  void* bad = reinterpret_cast<void*>(1);
  void* empty = reinterpret_cast<void*>(1);
  zorShader_CreateShader("laser_beam", 0, DEFAULT_NONE, &good, 0);
  zorShader_CreateShader("broken", 0, DEFAULT_NONE, &bad, 0);
  zorShader_CreateShader("", 0, DEFAULT_NONE, &empty, 0);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(host::LiveShaderCount(), 1u);
  EXPECT_EQ(host::ShaderName(good), "laser_beam");

  // Destroying nulls the caller's variable, so the value is copied first for the comparison with
  // the log at the end.
  void* kept = good;
  zorShader_DestroyShader(&good);
  EXPECT_EQ(good, nullptr);
  // Destroying a handle that is already null, or passing no handle at all, changes nothing and
  // adds nothing to the log.
  zorShader_DestroyShader(&good);
  zorShader_DestroyShader(nullptr);
  EXPECT_EQ(host::LiveShaderCount(), 0u);

  const std::vector<host::ShaderCall>& calls = host::ShaderCalls();
  // Three creations and one effective destruction make four; the failed creations count too,
  // logged with a null handle.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].kind, host::ShaderCallKind::Create);
  EXPECT_EQ(calls[1].handle, nullptr);
  EXPECT_EQ(calls[3].kind, host::ShaderCallKind::Destroy);
  EXPECT_EQ(calls[3].name, "laser_beam");
  EXPECT_EQ(calls[3].handle, kept);
}

// Makes exactly one beam and one sprite for each render message and ignores other messages, which
// is why the tests below expect two draws a frame. Nearly every argument has a value of its own,
// so a swapped field would show.
std::int32_t DrawOnRender(zorEntityRef*, void*, std::uint32_t message, vexMsgArg, std::uint32_t) {
  if (message != MSG_RENDER) return 0;
  D3DXVECTOR3 start{1, 2, 3}, end{4, 5, 6};
  zorShader_DrawBeam(nullptr, &start, &end, 0.5f, 7.0f, 0xFF00FF00u);
  zorShader_DrawSprite(nullptr, &end, 2.0f, 0x80FFFFFFu, 0.25f, 3, 1.5f);
  return 0;
}

TEST_F(ShaderTest, DrawsLandInTheFrameListWithTheDrawingEntity) {
  zorEntityRef* entity = zorWorld_CreateEntity(0, 4, 0);
  entity->proc = DrawOnRender;
  // Two frames make four draw calls; finding two afterwards shows that the second frame's list
  // replaced the first's.
  host::RunFrame();
  host::RunFrame();  // the list holds one frame
  const std::vector<host::DrawCall> draws = host::FrameDrawList().ToVector();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].kind, host::DrawKind::Beam);
  EXPECT_EQ(draws[0].end.z, 6.0f);
  EXPECT_EQ(draws[0].width, 0.5f);
  EXPECT_EQ(draws[0].length, 7.0f);
  EXPECT_EQ(draws[0].color, 0xFF00FF00u);
  EXPECT_EQ(draws[0].entity_id, entity->id);
  EXPECT_EQ(draws[1].kind, host::DrawKind::Sprite);
  // A sprite has one position, kept in start: the handler passed its end point {4, 5, 6}, so
  // start.x is 4. The 0.25 it passed is found in length.
  EXPECT_EQ(draws[1].start.x, 4.0f);
  EXPECT_EQ(draws[1].length, 0.25f);
  EXPECT_EQ(draws[1].sprite_flags, 3);
  EXPECT_EQ(draws[1].sprite_scale, 1.5f);

  D3DXVECTOR3 point{};
  // Called straight from the test, with no entity's handler running, so the call is recorded under
  // id 0.
  zorShader_DrawBeam(nullptr, &point, &point, 1, 1, 0);
  EXPECT_EQ(host::FrameDrawList().back().entity_id, 0u) << "outside a dispatch";
}

// A frame makes several draw calls a beam: they become events only for a listener that asks.
TEST_F(ShaderTest, DrawCallsAreEventsOnlyWhileAsked) {
  zorEntityRef* entity = zorWorld_CreateEntity(0, 4, 0);
  entity->proc = DrawOnRender;
  std::vector<host::WorldEvent> events;
  std::vector<host::DrawCall> shown;  // each event's call, read while the event is heard
  host::SetEventListener([&](const host::WorldEvent& e) {
    if (e.kind != host::EventKind::Draw) return;
    events.push_back(e);
    // The call is copied while the listener runs, so the later comparison does not depend on how
    // long the pointer in the event stays good.
    shown.push_back(*e.draw);
  });
  // The cases share one world and run in order, each starting from the setting the one before it
  // left. The last leaves draw events on, which gives the reset below something to undo.
  const struct {
    const char* name;
    std::function<void()> set;
    bool reported;
  } cases[] = {
      {"as the engine starts", [] {}, false},
      {"asked", [] { host::SetDrawEvents(true); }, true},
      {"no longer asked", [] { host::SetDrawEvents(false); }, false},
      {"asked, then the engine reset", [] { host::SetDrawEvents(true); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    shown.clear();
    c.set();
    host::RunFrame();
    ASSERT_EQ(host::FrameDrawList().size(), 2u) << "the draw list is kept either way";
    if (!c.reported) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 2u);
    const std::vector<host::DrawCall> kept = host::FrameDrawList().ToVector();
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_TRUE(wpl::testing::SameDrawCall(shown[i], kept[i])) << "event " << i << " shows the call kept";
      EXPECT_EQ(events[i].entity_id, entity->id);
    }
  }
  // Draw events were on until here, so a frame that reports none shows that ResetAll turned them
  // off. The entity and the listener are set up anew after the reset.
  host::ResetAll();
  host::SetEventListener([&](const host::WorldEvent& e) { events.push_back(e); });
  // Cleared before the entity is made, so its creation is the one event left to count.
  events.clear();
  entity = zorWorld_CreateEntity(0, 4, 0);
  entity->proc = DrawOnRender;
  host::RunFrame();
  ASSERT_EQ(events.size(), 1u) << "after ResetAll only the creation is reported";
  EXPECT_EQ(events[0].kind, host::EventKind::EntityCreated);
}

// A world that nothing reads the draw list of keeps none; its draw events still carry each call.
TEST_F(ShaderTest, DrawListIsKeptUntilTurnedOffAndEventsCarryTheCallEitherWay) {
  zorEntityRef* entity = zorWorld_CreateEntity(0, 4, 0);
  entity->proc = DrawOnRender;
  std::vector<host::DrawCall> heard;
  host::SetEventListener([&](const host::WorldEvent& e) {
    if (e.kind == host::EventKind::Draw) heard.push_back(*e.draw);
  });
  host::SetDrawEvents(true);
  // The order matters: the list is turned off, on and off again, and the last case leaves it off
  // so that the check after ResetAll proves the reset turns it on.
  const struct {
    const char* name;
    std::function<void()> set;
    bool kept;
  } cases[] = {
      {"as the engine starts", [] {}, true},
      {"turned off", [] { host::SetDrawList(false); }, false},
      {"turned on again", [] { host::SetDrawList(true); }, true},
      {"turned off once more", [] { host::SetDrawList(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    c.set();
    host::RunFrame();
    // Two when the list is kept, none when it is off, although the handler draws the same two
    // calls in both cases.
    EXPECT_EQ(host::FrameDrawList().size(), c.kept ? 2u : 0u);
    ASSERT_EQ(heard.size(), 2u) << "draw events are made either way";
    EXPECT_EQ(heard[0].kind, host::DrawKind::Beam);
    EXPECT_EQ(heard[0].end.y, 5.0f);
    EXPECT_EQ(heard[0].color, 0xFF00FF00u);
    EXPECT_EQ(heard[1].kind, host::DrawKind::Sprite);
    EXPECT_EQ(heard[1].sprite_scale, 1.5f);
    EXPECT_EQ(heard[1].entity_id, entity->id);
  }
  // The world is emptied as well, so a new drawing entity is needed before the list can hold
  // anything.
  host::ResetAll();
  entity = zorWorld_CreateEntity(0, 4, 0);
  entity->proc = DrawOnRender;
  host::RunFrame();
  EXPECT_EQ(host::FrameDrawList().size(), 2u) << "ResetAll keeps the list again";
}

}  // namespace
