// The sandbox's fly effect: one path per attached entity, a point when attached and at each
// sample while the entity lives, none after.

#include "run/fly_effect_trail.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../engine/world.h"
#include "../../../host/host_api.h"
#include "../../common/host_fixture.h"

namespace wpl::testing {
namespace {

using Points = std::vector<D3DXVECTOR3>;

bool SamePoints(const Points& a, const Points& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
  }
  return true;
}

class FlyEffectTrailTest : public HostTest {
 protected:
  static zorEntityRef* Make(const D3DXVECTOR3& at) {
    zorEntityRef* entity = zorWorld_CreateEntity(1, 0, 0);
    EXPECT_NE(entity, nullptr);
    if (entity != nullptr) entity->position = at;
    return entity;
  }
};

TEST_F(FlyEffectTrailTest, EachEntityGetsThePathItFlew) {
  sandbox::FlyEffectTrail trail;
  zorEntityRef* a = Make({0, 0, 0});
  zorEntityRef* b = Make({5, 0, 0});
  ASSERT_EQ(trail.CreateFlyEffect(a), 1);
  trail.Sample();  // b is not attached yet
  ASSERT_EQ(trail.CreateFlyEffect(b), 1);
  const std::uint32_t id_b = host::EntityId(b);
  a->position = {0, 1, 0};
  b->position = {5, 1, 0};
  trail.Sample();
  a->position = {0, 2, 0};
  zorWorld_DestroyEntity(b);
  trail.Sample();  // b is gone: its path ends
  a->position = {0, 3, 0};
  trail.Sample();

  const auto& paths = trail.Paths();
  ASSERT_EQ(paths.size(), 2u);
  const auto& path_a = paths.at(host::EntityId(a));
  const auto& path_b = paths.at(id_b);
  EXPECT_TRUE(SamePoints(path_a.points, {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}));
  EXPECT_TRUE(path_a.alive);
  EXPECT_TRUE(SamePoints(path_b.points, {{5, 0, 0}, {5, 1, 0}}));
  EXPECT_FALSE(path_b.alive);
  EXPECT_EQ(trail.PointCount(), 7u);
}

// A beam the effect is attached to twice (a loaded game re-attaches) keeps one path, sampled
// once per frame.
TEST_F(FlyEffectTrailTest, AttachingTwiceKeepsOnePathSampledOnce) {
  sandbox::FlyEffectTrail trail;
  zorEntityRef* a = Make({1, 2, 3});
  ASSERT_EQ(trail.CreateFlyEffect(a), 1);
  ASSERT_EQ(trail.CreateFlyEffect(a), 1);
  trail.Sample();
  ASSERT_EQ(trail.Paths().size(), 1u);
  EXPECT_EQ(trail.Paths().begin()->second.points.size(), 3u);
  EXPECT_EQ(trail.PointCount(), 3u);
}

TEST_F(FlyEffectTrailTest, AnEntityTheWorldDoesNotKnowGetsNoPath) {
  sandbox::FlyEffectTrail trail;
  zorEntityRef stray{};
  EXPECT_EQ(trail.CreateFlyEffect(&stray), 0);
  EXPECT_EQ(trail.CreateFlyEffect(nullptr), 0);
  trail.Sample();
  EXPECT_TRUE(trail.Paths().empty());
  EXPECT_EQ(trail.PointCount(), 0u);
}

}  // namespace
}  // namespace wpl::testing
