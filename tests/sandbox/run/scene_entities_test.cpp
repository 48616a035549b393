// The scene's target entities: their damage handler and what a failed creation leaves.

#include "run/scene_entities.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "../../../engine/messages.h"
#include "../../../engine/world.h"
#include "../../../host/host_api.h"
#include "../../common/host_fixture.h"
#include "formats/scene.h"

namespace wpl::testing {
namespace {

// The scene holds one crate with 100 health. SetUp only parses it and leaves Build to each test,
// because the failure test must arm its fault before any entity is created.
class SceneEntitiesTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    scene_ =
        sandbox::ParseScene(R"({"targets":[{"name":"crate","position":[0,0,0],"health":100}]})", "s.json");
  }
  // The message carries a pointer to a local, valid only until this function returns, so the
  // damage must be handled during the send. The tests count on that too, reading the counters
  // straight after.
  static void Hit(std::uint32_t id, std::int32_t damage) {
    DamageInfo info{};
    info.damage = damage;
    zorWorld_SendMessage(zorWorld_FindEntity(id), MSG_DAMAGE, reinterpret_cast<vexMsgArg>(&info), 0);
  }
  sandbox::Scene scene_;
  sandbox::SceneEntities entities_;
};

// Counters a saved game may hold at the ends of their range saturate as health does.
TEST_F(SceneEntitiesTest, CountersSaturateAtTheEndsOfTheirRange) {
  struct Case {
    std::int64_t taken_before;
    std::int32_t hits_before;
    std::int32_t damage;
    std::int64_t taken_after;
    std::int32_t hits_after;
  };
  // In the first row, 10 points of healing from 5 above the minimum would pass it, so the total
  // stops at INT64_MIN while the hit still counts. The last row's total is plain addition, -20 +
  // 30 = 10, as its hits just reach their maximum.
  const Case cases[] = {
      {INT64_MIN + 5, 0, -10, INT64_MIN, 1},
      {INT64_MAX - 5, 7, 10, INT64_MAX, 8},
      {INT64_MAX, INT32_MAX, 1, INT64_MAX, INT32_MAX},
      {-20, INT32_MAX - 1, 30, 10, INT32_MAX},
  };
  entities_.Build(scene_);
  sandbox::TargetState& crate = entities_.Targets()[0];
  ASSERT_NE(crate.id, 0u);
  // Only the two counters are set again for each case, not the health; the 41 points of damage in
  // the table stay below the crate's 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.taken_before << " + " << c.damage);
    crate.damage_taken = c.taken_before;
    crate.hits = c.hits_before;
    Hit(crate.id, c.damage);
    EXPECT_EQ(crate.damage_taken, c.taken_after);
    EXPECT_EQ(crate.hits, c.hits_after);
  }
}

TEST_F(SceneEntitiesTest, ATargetWhoseEntityFailedHasIdZero) {
  // The fault must be armed before Build, whose first entity creation is the crate's.
  host::FailNthEntityCreation(1);
  entities_.Build(scene_);
  ASSERT_EQ(entities_.Targets().size(), 1u);
  EXPECT_EQ(entities_.Targets()[0].id, 0u);
  EXPECT_EQ(entities_.Targets()[0].name, "crate");
  EXPECT_EQ(host::EntityCount(), 0u);
}

}  // namespace
}  // namespace wpl::testing
