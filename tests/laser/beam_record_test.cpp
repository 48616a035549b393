// The beam's saved-game record: what MSG_SAVE writes and MSG_LOAD reads back.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../engine/messages.h"
#include "laser_fixture.h"

namespace wpl::testing {
namespace {

// Marks the bytes that a save did not touch.
constexpr unsigned char kStreamFill = 0xCD;

template <typename T>
T At(const std::vector<unsigned char>& bytes, std::size_t offset) {
  // Copied out instead of read through a cast pointer, since a place in a byte buffer need not be
  // aligned for T.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

class BeamRecordTest : public LaserTest {
 protected:
  // The message argument is the address of the cursor, not of the buffer, so the handler can move
  // the cursor past what it wrote. The buffer is twice the record's size: a write past the
  // record's end lands in filler, where the caller can see it.
  std::vector<unsigned char> Save(zorEntityRef* beam) {
    std::vector<unsigned char> stream(2 * BEAM_SAVE_SIZE, kStreamFill);
    unsigned char* cursor = stream.data();
    EXPECT_EQ(zorWorld_SendMessage(beam, MSG_SAVE, reinterpret_cast<vexMsgArg>(&cursor), 0), 0);
    EXPECT_EQ(cursor, stream.data() + BEAM_SAVE_SIZE);
    return stream;
  }
};

TEST_F(BeamRecordTest, SaveWritesTheRecordAtItsOffsetsAndNothingElse) {
  laser->SetClassID(42);
  zorEntityRef* beam = FireFilledBeam();
  EXPECT_EQ(zorWorld_SendMessage(beam, MSG_SAVE_SIZE, 0, 0), 112);

  const std::vector<unsigned char> record = Save(beam);

  EXPECT_EQ(At<std::uint32_t>(record, 0), 42u);
  // Four rows of four floats fill bytes 4 to 67. Each begins with the beam's position, and only
  // the last has 1 in its fourth float: for row 3 that is offset 16 + 48 = 64.
  for (std::size_t row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(At<float>(record, 4 + row * 16), 1.5f);
    EXPECT_EQ(At<float>(record, 8 + row * 16), -2.5f);
    EXPECT_EQ(At<float>(record, 12 + row * 16), 3.25f);
    EXPECT_EQ(At<float>(record, 16 + row * 16), row == 3 ? 1.0f : 0.0f);
  }
  // A single byte; the next float starts at 72, which leaves 69 to 71 as padding.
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
  // The record counts 112 bytes, but its last written field ends at 104. The loop runs on through
  // the spare half of the buffer, so it also catches an overrun.
  for (std::size_t offset = 104; offset < record.size(); ++offset)
    EXPECT_EQ(record[offset], kStreamFill) << offset;
}

TEST_F(BeamRecordTest, LoadRestoresTheSavedFieldsIntoAnotherBeam) {
  zorEntityRef* saved = FireFilledBeam();
  std::vector<unsigned char> stream = Save(saved);
  const laser_data before_save = *Data(saved);

  zorEntityRef* other = FireAlongX(-1.0f, 0, 2.0f);
  // Position and channel get values unlike the record's, so a load that touched them would show
  // below.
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
  // The class pointer, channel, position and flags stay the receiving beam's own, although the
  // cursor passes over the record's class id and position rows.
  EXPECT_EQ(data->laser_class, laser.get());
  EXPECT_EQ(data->timer_channel, 2);
  EXPECT_EQ(other->position.x, 9.0f);
  EXPECT_EQ(other->flags, 0x100000u);
}

TEST_F(BeamRecordTest, SaveAndLoadWithoutCursorOrDataDoNothing) {
  zorEntityRef* beam = FireFilledBeam();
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
  // Each row takes away one thing the handler needs: the cursor's address, the cursor itself, the
  // data or the entity.
  const Case cases[] = {
      {MSG_SAVE, nullptr, true, true},  {MSG_SAVE, &null_cursor, true, true},
      {MSG_SAVE, &cursor, false, true}, {MSG_SAVE, &cursor, true, false},
      {MSG_LOAD, nullptr, true, true},  {MSG_LOAD, &null_cursor, true, true},
      {MSG_LOAD, &cursor, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.message << " " << c.with_data << " " << c.with_entity);
    // Called directly, so the test can choose entity and data separately.
    EXPECT_EQ(laser->LaserProc(c.with_entity ? beam : nullptr, c.with_data ? Data(beam) : nullptr, c.message,
                               reinterpret_cast<vexMsgArg>(c.cursor_address), 0),
              0);
    EXPECT_EQ(cursor, stream.data());
    EXPECT_EQ(null_cursor, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(BEAM_SAVE_SIZE, kStreamFill), stream);
    EXPECT_EQ(std::memcmp(Data(beam), &before, sizeof before), 0);
  }
}

}  // namespace
}  // namespace wpl::testing
