#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../engine/messages.h"
#include "laser_fixture.h"

namespace wpl::testing {
namespace {

constexpr unsigned char kStreamFill = 0xCD;

template <typename T>
T At(const std::vector<unsigned char>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

class BeamProcTest : public LaserTest {
 protected:
  // A beam with a value in every saved field.
  zorEntityRef* MakeBeam() {
    zorEntityRef* beam = FireAlongX(2.0f, 0, 0.75f);
    beam->position = {1.5f, -2.5f, 3.25f};
    laser_data* data = Data(beam);
    data->spare = 0xA5;
    data->velocity = {4.0f, -5.0f, 6.5f};
    data->elapsed = 1234;
    data->owner_id = 0xDEADBEEFu;
    data->deflections_left = -2;
    data->intensity = 0.64f;
    data->timer_channel = 6;
    return beam;
  }

  std::vector<unsigned char> Save(zorEntityRef* beam) {
    std::vector<unsigned char> stream(2 * BEAM_SAVE_SIZE, kStreamFill);
    unsigned char* cursor = stream.data();
    EXPECT_EQ(zorWorld_SendMessage(beam, MSG_SAVE, reinterpret_cast<vexMsgArg>(&cursor), 0), 0);
    EXPECT_EQ(cursor, stream.data() + BEAM_SAVE_SIZE);
    return stream;
  }
};

TEST_F(BeamProcTest, SaveWritesTheRecordAtItsOffsetsAndNothingElse) {
  laser->SetClassID(42);
  zorEntityRef* beam = MakeBeam();
  EXPECT_EQ(zorWorld_SendMessage(beam, MSG_SAVE_SIZE, 0, 0), 112);

  const std::vector<unsigned char> record = Save(beam);

  EXPECT_EQ(At<std::uint32_t>(record, 0), 42u);
  for (std::size_t row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(At<float>(record, 4 + row * 16), 1.5f);
    EXPECT_EQ(At<float>(record, 8 + row * 16), -2.5f);
    EXPECT_EQ(At<float>(record, 12 + row * 16), 3.25f);
    EXPECT_EQ(At<float>(record, 16 + row * 16), row == 3 ? 1.0f : 0.0f);
  }
  EXPECT_EQ(record[68], 0xA5);
  EXPECT_EQ(At<float>(record, 72), 4.0f);
  EXPECT_EQ(At<float>(record, 76), -5.0f);
  EXPECT_EQ(At<float>(record, 80), 6.5f);
  EXPECT_EQ(At<std::int32_t>(record, 84), 1234);
  EXPECT_EQ(At<std::uint32_t>(record, 88), 0xDEADBEEFu);
  EXPECT_EQ(At<float>(record, 92), 0.75f);
  EXPECT_EQ(At<std::int32_t>(record, 96), -2);
  EXPECT_EQ(At<float>(record, 100), 0.64f);
  // Padding, the places of the class pointer and channel, and what follows stay as they were.
  for (std::size_t offset : {69, 70, 71}) EXPECT_EQ(record[offset], kStreamFill) << offset;
  for (std::size_t offset = 104; offset < record.size(); ++offset)
    EXPECT_EQ(record[offset], kStreamFill) << offset;
}

TEST_F(BeamProcTest, LoadRestoresTheSavedFieldsIntoAnotherBeam) {
  zorEntityRef* saved = MakeBeam();
  std::vector<unsigned char> stream = Save(saved);
  const laser_data before_save = *Data(saved);

  zorEntityRef* other = FireAlongX(-1.0f, 0, 2.0f);
  other->position = {9, 9, 9};
  Data(other)->timer_channel = 2;
  unsigned char* cursor = stream.data();
  EXPECT_EQ(zorWorld_SendMessage(other, MSG_LOAD, reinterpret_cast<vexMsgArg>(&cursor), 0), 0);

  EXPECT_EQ(cursor, stream.data() + BEAM_SAVE_SIZE);
  const laser_data* data = Data(other);
  EXPECT_EQ(data->spare, before_save.spare);
  EXPECT_EQ(std::memcmp(&data->velocity, &before_save.velocity, sizeof data->velocity), 0);
  EXPECT_EQ(data->elapsed, before_save.elapsed);
  EXPECT_EQ(data->owner_id, before_save.owner_id);
  EXPECT_EQ(data->damage_scale, before_save.damage_scale);
  EXPECT_EQ(data->deflections_left, before_save.deflections_left);
  EXPECT_EQ(data->intensity, before_save.intensity);
  EXPECT_EQ(data->laser_class, laser.get());
  EXPECT_EQ(data->timer_channel, 2);
  EXPECT_EQ(other->position.x, 9.0f);
  EXPECT_EQ(other->flags, 0x100000u);
}

TEST_F(BeamProcTest, SaveAndLoadWithoutCursorOrDataDoNothing) {
  zorEntityRef* beam = MakeBeam();
  const laser_data before = *Data(beam);
  std::vector<unsigned char> stream(BEAM_SAVE_SIZE, kStreamFill);
  unsigned char* cursor = stream.data();
  unsigned char* null_cursor = nullptr;

  struct Case {
    std::uint32_t message;
    unsigned char** cursor_address;
    bool with_data;
    bool with_entity;
  };
  const Case cases[] = {
      {MSG_SAVE, nullptr, true, true},  {MSG_SAVE, &null_cursor, true, true},
      {MSG_SAVE, &cursor, false, true}, {MSG_SAVE, &cursor, true, false},
      {MSG_LOAD, nullptr, true, true},  {MSG_LOAD, &null_cursor, true, true},
      {MSG_LOAD, &cursor, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.message << " " << c.with_data << " " << c.with_entity);
    EXPECT_EQ(laser->LaserProc(c.with_entity ? beam : nullptr, c.with_data ? Data(beam) : nullptr, c.message,
                               reinterpret_cast<vexMsgArg>(c.cursor_address), 0),
              0);
    EXPECT_EQ(cursor, stream.data());
    EXPECT_EQ(null_cursor, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(BEAM_SAVE_SIZE, kStreamFill), stream);
    EXPECT_EQ(std::memcmp(Data(beam), &before, sizeof before), 0);
  }
}

TEST_F(BeamProcTest, AdvanceMovesAlongTheVelocityByTheChannelsTimeStep) {
  struct Case {
    float dt;
    D3DXVECTOR3 expected;
  };
  const Case cases[] = {
      {0.5f, {3.5f, -5.0f, 6.5f}},
      {0.0f, {3.5f, -5.0f, 6.5f}},
      {-1.0f, {-0.5f, 0.0f, 0.0f}},
  };
  zorEntityRef* beam = MakeBeam();
  beam->position = {1.5f, -2.5f, 3.25f};
  host::SetTimer(0, 50, 100.0f);  // another channel: must not be read
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    host::SetTimer(6, 10, c.dt);
    EXPECT_EQ(zorWorld_SendMessage(beam, MSG_ADVANCE, 0, 0), 0);
    EXPECT_EQ(beam->position.x, c.expected.x);
    EXPECT_EQ(beam->position.y, c.expected.y);
    EXPECT_EQ(beam->position.z, c.expected.z);
    EXPECT_EQ(Data(beam)->elapsed, 1234);
  }
}

TEST_F(BeamProcTest, MessagesOutsideTheTableAnswerZeroAndChangeNothing) {
  zorEntityRef* beam = MakeBeam();
  const zorEntityRef record_before = *beam;
  const laser_data data_before = *Data(beam);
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
  host::ClearShaderCalls();
  zorEntityRef* beam = FireAlongX();

  zorWorld_SendMessage(beam, MSG_RENDER, 0, 0);

  EXPECT_EQ(laser->shaders_created, 1);
  EXPECT_EQ(host::LiveShaderCount(), 1u);
  ASSERT_EQ(host::ShaderCalls().size(), 2u);
  EXPECT_EQ(host::ShaderCalls()[0].kind, host::ShaderCallKind::Destroy);
  EXPECT_EQ(host::ShaderCalls()[0].handle, early);
  EXPECT_EQ(host::ShaderCalls()[1].kind, host::ShaderCallKind::Create);
  EXPECT_EQ(laser->fly_effect_class, nullptr);  // lazy creation binds no fly effect
  laser->Release();                             // the engine's Release takes the shaders down
}

}  // namespace
}  // namespace wpl::testing
