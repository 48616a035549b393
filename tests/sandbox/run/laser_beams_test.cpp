// The sandbox's door to the laser's beams, checked against beams the built plug-in fires and
// saves: what it reads of the data block and the record, and a beam it re-creates from them.

#include "run/laser_beams.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../_INCLUDE/weapon_class.h"
#include "../../../engine/messages.h"
#include "../../../host/host_api.h"
#include "../../common/host_fixture.h"
#include "formats/module_reader.h"
#include "run/plugin_loader.h"

namespace wpl::testing {
namespace {

constexpr std::int32_t kShooterChannel = 4;
// Three different coordinates, so that swapped axes in the record would show.
constexpr D3DXVECTOR3 kMuzzle{1.0f, 2.0f, 3.0f};

// Stands in for a shooter's process: it answers MSG_GET_TIMER with the channel and every other
// message with 0.
std::int32_t ShooterProc(zorEntityRef*, void*, std::uint32_t message, vexMsgArg, std::uint32_t) {
  return message == MSG_GET_TIMER ? kShooterChannel : 0;
}

// Saving takes two messages: the first asks for the size, the second fills a buffer of that size.
// MSG_SAVE is given the address of the cursor, not the buffer itself. A size of zero or less gives
// an empty record, which the callers' checks have to catch.
std::vector<unsigned char> SaveRecord(zorEntityRef* beam) {
  const std::int32_t size = zorWorld_SendMessage(beam, MSG_SAVE_SIZE, 0, 0);
  std::vector<unsigned char> record(size > 0 ? static_cast<std::size_t>(size) : 0);
  unsigned char* cursor = record.data();
  zorWorld_SendMessage(beam, MSG_SAVE, reinterpret_cast<vexMsgArg>(&cursor), 0);
  return record;
}

class LaserBeamsTest : public HostTest {
 protected:
  // The module text is read between Setup and Start, so the class has its 3 deflections before any
  // beam is fired. The tests expect that number back from the beams.
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(plugin_.Open(WPL_PLUGIN_PATH)) << plugin_.Error();
    ASSERT_NE(plugin_.Weapon(), nullptr);
    plugin_.Setup("laser", "", "wpLaser");
    ASSERT_TRUE(sandbox::ReadModuleText(*plugin_.Class(), "deflects = 3\n", "test").Ok());
    plugin_.Start();
  }
  void TearDown() override {
    host::ResetWorld();  // beams point at the class
    plugin_.Close();
    HostTest::TearDown();
  }
  // The frame is a 4x4 matrix with no rotation and the muzzle position in its last row. The result
  // may be null, so each test asserts on it before use.
  zorEntityRef* FireFrom(std::uint32_t owner_id) {
    float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, kMuzzle.x, kMuzzle.y, kMuzzle.z, 1};
    return plugin_.Weapon()->Fire(frame, owner_id, 1.0f);
  }

  sandbox::Plugin plugin_;
};

TEST_F(LaserBeamsTest, ReadsWhatTheFiredBeamCarries) {
  zorEntityRef* shooter = zorWorld_CreateEntity(1, 0, 0);
  ASSERT_NE(shooter, nullptr);
  // Set before firing, so the shooter can already answer when the beam is made.
  shooter->proc = ShooterProc;
  zorEntityRef* beam = FireFrom(host::EntityId(shooter));
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(sandbox::DeflectionsLeft(beam), 3);
  EXPECT_EQ(*sandbox::DeflectionsCount(zorWorld_GetEntityData(beam)), 3);
  EXPECT_EQ(sandbox::BeamClass(beam), static_cast<void*>(plugin_.Class()));

  const std::vector<unsigned char> record = SaveRecord(beam);
  // Checked first because the position and the owner are taken out of these bytes.
  ASSERT_GE(record.size(), sandbox::RecordBytesRead());
  const D3DXVECTOR3 at = sandbox::RecordPosition(record);
  // Exact comparison is right here: no frame has run, so the beam is still at the muzzle.
  EXPECT_EQ(at.x, kMuzzle.x);
  EXPECT_EQ(at.y, kMuzzle.y);
  EXPECT_EQ(at.z, kMuzzle.z);
  EXPECT_EQ(sandbox::RecordOwner(record), host::EntityId(shooter));
}

// What the engine does with a saved beam: a new entity of the beams' kind, attached, then loaded.
TEST_F(LaserBeamsTest, ABeamReCreatedFromItsRecordSavesTheSameRecord) {
  zorEntityRef* beam = FireFrom(0);
  ASSERT_NE(beam, nullptr);
  const std::vector<unsigned char> record = SaveRecord(beam);

  zorEntityRef* copy = sandbox::CreateBeamEntity();
  ASSERT_NE(copy, nullptr);
  // The copy needs the beam's process before MSG_LOAD is sent, as that process is what handles the
  // message.
  copy->proc = beam->proc;
  copy->position = sandbox::RecordPosition(record);
  sandbox::AttachBeam(copy, sandbox::BeamClass(beam), kShooterChannel);
  EXPECT_EQ(sandbox::BeamClass(copy), sandbox::BeamClass(beam));
  // Loading works on a copy of the bytes, so the original record stays untouched for the
  // comparison at the end.
  std::vector<unsigned char> loaded = record;
  unsigned char* cursor = loaded.data();
  zorWorld_SendMessage(copy, MSG_LOAD, reinterpret_cast<vexMsgArg>(&cursor), 0);
  EXPECT_EQ(sandbox::DeflectionsLeft(copy), 3);
  EXPECT_EQ(SaveRecord(copy), record);
}

TEST_F(LaserBeamsTest, AWorldWithNoRoomGivesNoBeamEntity) {
  // Refuses the very next entity creation. The count afterwards shows that nothing half made stays
  // in the world.
  host::FailNthEntityCreation(1);
  EXPECT_EQ(sandbox::CreateBeamEntity(), nullptr);
  EXPECT_EQ(host::EntityCount(), 0u);
}

}  // namespace
}  // namespace wpl::testing
