// The beam's message handler: advancing, unknown messages and lazy shader creation.

#include <gtest/gtest.h>

#include <cstring>

#include "../../engine/messages.h"
#include "laser_fixture.h"

namespace wpl::testing {
namespace {

using BeamProcTest = LaserTest;

TEST_F(BeamProcTest, AdvanceMovesAlongTheVelocityByTheChannelsTimeStep) {
  struct Case {
    float dt;
    D3DXVECTOR3 expected;
  };
  // The cases build on each other, as the position is not reset between them: x goes 1.5 + 4 * 0.5
  // = 3.5, stays there for a zero step, then 3.5 - 4 = -0.5 for a step of -1. These values are
  // exact in binary, so plain equality is enough.
  const Case cases[] = {
      {0.5f, {3.5f, -5.0f, 6.5f}},
      {0.0f, {3.5f, -5.0f, 6.5f}},
      {-1.0f, {-0.5f, 0.0f, 0.0f}},
  };
  zorEntityRef* beam = FireFilledBeam();
  beam->position = {1.5f, -2.5f, 3.25f};
  host::SetTimer(0, 50, 100.0f);  // another channel: must not be read
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    host::SetTimer(6, 10, c.dt);
    EXPECT_EQ(zorWorld_SendMessage(beam, MSG_ADVANCE, 0, 0), 0);
    EXPECT_EQ(beam->position.x, c.expected.x);
    EXPECT_EQ(beam->position.y, c.expected.y);
    EXPECT_EQ(beam->position.z, c.expected.z);
    // MSG_ADVANCE must not add the timer's 10 to this counter.
    EXPECT_EQ(Data(beam)->elapsed, 1234);
  }
}

TEST_F(BeamProcTest, MessagesOutsideTheTableAnswerZeroAndChangeNothing) {
  zorEntityRef* beam = FireFilledBeam();
  const zorEntityRef record_before = *beam;
  const laser_data data_before = *Data(beam);
  // A nonzero step, so a message wrongly taken for an advance would shift the position and fail
  // the comparison.
  host::SetTimer(6, 10, 1.0f);
  for (std::uint32_t message : {0u, 3u, 20u, 24u, 32u, 34u, 67u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(message);
    EXPECT_EQ(zorWorld_SendMessage(beam, message, 12345, 678), 0);
    EXPECT_EQ(std::memcmp(beam, &record_before, sizeof record_before), 0);
    EXPECT_EQ(std::memcmp(Data(beam), &data_before, sizeof data_before), 0);
  }
}

// Drawing before the first reference creates the shaders lazily, replacing any made earlier.
TEST_F(BeamProcTest, LazyShaderCreationReplacesShadersMadeWhileUnreferenced) {
  laser->prestep = 0;
  SetText("shader", "beam");
  vexParam shader_param("shader", laser->shader, -1);
  laser->ParamChanged(&shader_param);
  void* const early = laser->shader_handle;
  // Forgets the creation above, so the list checked below holds just what firing and rendering
  // cause.
  host::ClearShaderCalls();
  zorEntityRef* beam = FireAlongX();

  zorWorld_SendMessage(beam, MSG_RENDER, 0, 0);

  EXPECT_EQ(laser->shaders_created, 1);
  EXPECT_EQ(host::LiveShaderCount(), 1u);
  // Stops here on a wrong count, since the next lines index into the list. The early handle has to
  // be destroyed before shader_handle is overwritten, or nothing would be left to free it by.
  ASSERT_EQ(host::ShaderCalls().size(), 2u);
  EXPECT_EQ(host::ShaderCalls()[0].kind, host::ShaderCallKind::Destroy);
  EXPECT_EQ(host::ShaderCalls()[0].handle, early);
  EXPECT_EQ(host::ShaderCalls()[1].kind, host::ShaderCallKind::Create);
  EXPECT_EQ(laser->fly_effect_class, nullptr);  // lazy creation binds no fly effect
  laser->Release();                             // the engine's Release takes the shaders down
}

}  // namespace
}  // namespace wpl::testing
