// Explode and the splash step, checked on the DamageInfo bytes that reach the receivers.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "../../_INCLUDE/weapon_class.h"
#include "../../engine/messages.h"
#include "../../engine/world.h"
#include "../common/host_fixture.h"
#include "tracked_object.h"

namespace wpl::testing {
namespace {

constexpr std::uint32_t kOwner = 77;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One received damage message. The raw bytes are kept beside the struct so that tests can look at
// bytes no named field covers.
struct Hit {
  std::uint32_t entity_id;
  std::uint32_t aux;
  unsigned char bytes[sizeof(DamageInfo)];
  DamageInfo info;
};

// Receive is a plain function with no fixture to write to, so the hits go into one list shared by
// the tests; SetUp empties it.
std::vector<Hit>& Hits() {
  static std::vector<Hit> hits;
  return hits;
}

// The message procedure of the test entities. Other messages are answered with 0 and not recorded.
// For damage, arg is the address of a DamageInfo, which is copied at once so that the record does
// not depend on the sender's object.
std::int32_t Receive(zorEntityRef* entity, void*, std::uint32_t message, vexMsgArg arg, std::uint32_t aux) {
  if (message != MSG_DAMAGE) return 0;
  Hit hit{};
  hit.entity_id = host::EntityId(entity);
  hit.aux = aux;
  // memcpy brings the padding along; a struct assignment need not.
  std::memcpy(hit.bytes, reinterpret_cast<const void*>(arg), sizeof(hit.bytes));
  std::memcpy(&hit.info, hit.bytes, sizeof(hit.info));
  Hits().push_back(hit);
  return 1;
}

bool IsZero(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Starts each test with a splash of 50 damage over a radius of 100, the numbers that the expected
// falloffs below are worked from. Tests change single fields where they need other values.
class Explode : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Hits().clear();
    weapon_ = MakeTracked<vexWeaponClass>();
    weapon_->damage = 10;
    weapon_->splash_radius = 100;
    weapon_->splash_damage = 50;
    weapon_->mat_weapon = 3;
    weapon_->signature = 9;
  }

  // A receiver at position whose box spans position + [lo, hi].
  static zorEntityRef* Victim(const D3DXVECTOR3& position, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
    zorEntityRef* entity = zorWorld_CreateEntity(0, 4, 0);
    EXPECT_NE(entity, nullptr);
    entity->position = position;
    entity->proc = Receive;
    host::SetEntityBox(entity, lo, hi);
    return entity;
  }
  static zorEntityRef* VictimAround(const D3DXVECTOR3& position, float half) {
    return Victim(position, {-half, -half, -half}, {half, half, half});
  }

  void Fire(const D3DXVECTOR3& at, zorEntityRef* hit_entity, float scale) {
    D3DXVECTOR3 point = at;
    D3DXVECTOR3 normal = {0, 1, 0};
    D3DXVECTOR3 velocity = {0, 0, -5};
    zorSurfaceInfo surface{};
    surface.entity = hit_entity;
    weapon_->Explode(point, normal, velocity, &surface, kOwner, scale);
  }

  // Messages sent by the splash step (the world's own direct hit carries no splash flag).
  static std::vector<Hit> SplashHits() {
    std::vector<Hit> splash;
    for (const Hit& hit : Hits()) {
      if ((hit.info.damage_flags & DAMAGE_SPLASH) != 0) splash.push_back(hit);
    }
    return splash;
  }
  // The first splash hit on the entity, or null. The pointer goes into Hits(), so it is good until
  // the list is cleared or grows.
  static const Hit* SplashHitOn(const zorEntityRef* entity) {
    for (const Hit& hit : Hits()) {
      if (hit.entity_id == host::EntityId(entity) && (hit.info.damage_flags & DAMAGE_SPLASH) != 0)
        return &hit;
    }
    return nullptr;
  }

  ObjectPtr<vexWeaponClass> weapon_;
};

TEST_F(Explode, SplashFallsOffWithDistanceToTheBox) {
  const D3DXVECTOR3 p = {10.0f, -20.0f, 30.0f};
  struct Case {
    const char* label;
    D3DXVECTOR3 offset;  // of the victim's position from p; its box is +-5 around it
    bool hit;
    std::int32_t damage;
    float impulse;
  };
  // Distance is measured to the nearest point of the box. In the second case the box begins at 50
  // - 5 = 45, the falloff is 1 - 45/100 = 0.55, and 50 x 0.55 = 27.5 is truncated to 27. In the
  // diagonal case the nearest point is (-30, 0, 40), which is 50 away. A distance equal to the
  // radius still sends a message, with 0 damage. In the last case the nearest point is (80, 80),
  // about 113 away.
  const Case cases[] = {
      {"box contains the point", {0, 0, 0}, true, 50, 100.0f},
      {"45 away", {50, 0, 0}, true, 27, 55.0f},  // falloff 0.55
      {"50 away diagonally", {-35, 0, 45}, true, 25, 50.0f},
      {"exactly at the radius", {0, 105, 0}, true, 0, 0.0f},
      {"in the pick box, past the radius", {85, 85, 0}, false, 0, 0.0f},
  };
  std::vector<zorEntityRef*> victims;
  for (const Case& c : cases)
    victims.push_back(VictimAround({p.x + c.offset.x, p.y + c.offset.y, p.z + c.offset.z}, 5));
  Fire(p, nullptr, 1.0f);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Hit* hit = SplashHitOn(victims[i]);
    ASSERT_EQ(hit != nullptr, c.hit) << c.label;
    if (hit == nullptr) continue;
    EXPECT_EQ(hit->info.damage, c.damage) << c.label;
    EXPECT_FLOAT_EQ(hit->info.impulse, c.impulse) << c.label;
    // These four bytes, and the two at offset 38 below, must be zero in the message.
    EXPECT_TRUE(IsZero(hit->bytes + 8, 4)) << c.label;
    EXPECT_EQ(hit->info.origin.x, p.x) << c.label;
    EXPECT_EQ(hit->info.origin.y, p.y) << c.label;
    EXPECT_EQ(hit->info.origin.z, p.z) << c.label;
    // The direction is the victim's position minus the point, raised by 24 in y and not
    // normalised: the victim at offset (50, 0, 0) gets (50, 24, 0).
    EXPECT_FLOAT_EQ(hit->info.direction.x, c.offset.x) << c.label;
    EXPECT_FLOAT_EQ(hit->info.direction.y, c.offset.y + 24.0f) << c.label;
    EXPECT_FLOAT_EQ(hit->info.direction.z, c.offset.z) << c.label;
    EXPECT_EQ(hit->info.damage_flags, DAMAGE_SPLASH) << c.label;
    EXPECT_TRUE(IsZero(hit->bytes + 38, 2)) << c.label;
    EXPECT_EQ(hit->info.terminator, 0) << c.label;
    EXPECT_EQ(hit->aux, kOwner) << c.label;
  }
  EXPECT_EQ(SplashHits().size(), 4u);
}

TEST_F(Explode, DirectDamageRoundsUpWithFloorOne) {
  // No splash, so the explosion record alone shows the direct damage.
  weapon_->splash_radius = 0;
  struct Case {
    std::int32_t damage;
    float scale;
    std::int32_t direct;
  };
  // The product is rounded up and then held between 1 and INT_MAX: 10 x 0.25 = 2.5 gives 3, and 7
  // x 0.5 = 3.5 gives 4. Zero, negative and NaN products give 1. INT_MAX is in the table because
  // as a float it rounds up to 2147483648, one more than an int can hold.
  const Case cases[] = {
      {10, 0.25f, 3},       {10, 1.0f, 10},         {7, 0.5f, 4},   {10, 0.0f, 1},
      {0, 1.0f, 1},         {-5, 1.0f, 1},          {10, -2.0f, 1}, {INT_MAX, 1.0f, INT_MAX},
      {10, 1e30f, INT_MAX}, {10, kInf, INT_MAX},    {10, -kInf, 1}, {10, kNaN, 1},
      {-10, 1e30f, 1},      {10, FLT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    weapon_->damage = c.damage;
    const std::size_t before = host::Explosions().size();
    Fire({1, 2, 3}, nullptr, c.scale);
    ASSERT_EQ(host::Explosions().size(), before + 1);
    const host::ExplosionRecord& e = host::Explosions().back();
    EXPECT_EQ(e.damage, c.direct) << c.damage << " x " << c.scale;
    const float impulse = c.scale * 100.0f;
    const float rot_impulse = c.scale * 5.0f;
    // NaN is unequal to itself, so it needs a test of its own; infinities compare equal. The
    // impulses are scaled without the limits that the damage has.
    EXPECT_TRUE(e.impulse == impulse || (std::isnan(e.impulse) && std::isnan(impulse))) << c.scale;
    EXPECT_TRUE(e.rot_impulse == rot_impulse || (std::isnan(e.rot_impulse) && std::isnan(rot_impulse)))
        << c.scale;
  }
  // The remaining fields do not vary with damage or scale, so the last explosion stands for all of
  // them.
  const host::ExplosionRecord& e = host::Explosions().back();
  EXPECT_EQ(e.material, 3);
  EXPECT_EQ(e.signature, 9);
  EXPECT_EQ(e.owner, kOwner);
  EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(e.point.z, 3.0f);
  EXPECT_EQ(e.normal.y, 1.0f);
  EXPECT_EQ(e.velocity.z, -5.0f);
  EXPECT_TRUE(SplashHits().empty());
}

TEST_F(Explode, SplashDamageIsClampedForHugeAndNaNScales) {
  struct Case {
    float scale;
    std::int32_t damage;
    float impulse;  // NaN: expect NaN
  };
  // The point lies in the victim's box, so the falloff is 1 and the damage is 50 x scale, held to
  // the range of an int. There is no floor of 1 here: a huge negative scale gives INT_MIN and NaN
  // gives 0. The impulse is not limited, and FLT_MAX x 100 overflows to infinity.
  const Case cases[] = {
      {1e30f, INT_MAX, 1e32f}, {-1e30f, INT_MIN, -1e32f}, {FLT_MAX, INT_MAX, kInf},
      {kInf, INT_MAX, kInf},   {kNaN, 0, kNaN},
  };
  zorEntityRef* victim = VictimAround({0, 0, 0}, 1);
  for (const Case& c : cases) {
    Hits().clear();
    Fire({0, 0, 0}, nullptr, c.scale);
    const Hit* hit = SplashHitOn(victim);
    ASSERT_NE(hit, nullptr) << c.scale;
    EXPECT_EQ(hit->info.damage, c.damage) << c.scale;
    if (std::isnan(c.impulse)) {
      EXPECT_TRUE(std::isnan(hit->info.impulse)) << c.scale;
    } else {
      EXPECT_FLOAT_EQ(hit->info.impulse, c.impulse) << c.scale;
    }
  }
}

TEST_F(Explode, LeavesOutTheEntityThatWasHit) {
  zorEntityRef* struck = VictimAround({0, 0, 0}, 1);
  zorEntityRef* bystander = VictimAround({0, 0, 20}, 1);
  Fire({0, 0, 0}, struck, 1.0f);
  // Looks at splash messages alone, since the direct hit may reach the struck entity as well.
  EXPECT_EQ(SplashHitOn(struck), nullptr);
  EXPECT_NE(SplashHitOn(bystander), nullptr);
  EXPECT_EQ(host::Explosions().back().surface.entity, struck);

  Hits().clear();
  Fire({0, 0, 0}, nullptr, 1.0f);  // a surface naming no entity leaves nobody out
  EXPECT_EQ(SplashHits().size(), 2u);
}

TEST_F(Explode, SplashDamageAloneSkipsItsArgumentAndMakesNoExplosion) {
  zorEntityRef* skipped = VictimAround({0, 0, 0}, 1);
  zorEntityRef* other = VictimAround({0, 10, 0}, 1);
  D3DXVECTOR3 point = {0, 0, 0};
  // Called without Explode, so the entity to leave out is given directly instead of being taken
  // from a surface.
  weapon_->SplashDamage(point, kOwner, skipped, 1.0f);
  EXPECT_EQ(SplashHitOn(skipped), nullptr);
  ASSERT_NE(SplashHitOn(other), nullptr);
  EXPECT_EQ(SplashHitOn(other)->info.damage, 45);  // 9 away: 0.91 of 50, truncated
  EXPECT_TRUE(host::Explosions().empty());

  Hits().clear();
  weapon_->splash_radius = 0;
  weapon_->SplashDamage(point, kOwner, nullptr, 1.0f);
  // All messages are checked, not just splash ones, as no direct hit is involved in this call.
  EXPECT_TRUE(Hits().empty());
}

TEST_F(Explode, FlameWeaponFlags) {
  weapon_->flame_weapon = 1;
  zorEntityRef* victim = VictimAround({0, 0, 0}, 1);
  Fire({0, 0, 0}, nullptr, 1.0f);
  // The explosion carries the flame flag without the splash flag; the splash message carries both.
  EXPECT_EQ(host::Explosions().back().flags, DAMAGE_FLAME);
  ASSERT_NE(SplashHitOn(victim), nullptr);
  EXPECT_EQ(SplashHitOn(victim)->info.damage_flags, DAMAGE_SPLASH | DAMAGE_FLAME);
}

TEST_F(Explode, ZeroOrNegativeRadiusHitsNobody) {
  // The point is inside the box, at distance 0, so it is the radius that must keep this victim
  // from being hit.
  VictimAround({0, 0, 0}, 1);
  for (const std::int32_t radius : {0, -50}) {
    weapon_->splash_radius = radius;
    Fire({0, 0, 0}, nullptr, 1.0f);
    EXPECT_TRUE(SplashHits().empty()) << radius;
  }
  // The explosion itself still happens for both radii.
  EXPECT_EQ(host::Explosions().size(), 2u);
}

TEST_F(Explode, AtMost32EntitiesAreConsidered) {
  // All 40 boxes contain the point, so it is the limit and not the distance that leaves eight out.
  // Which eight is not checked.
  for (int i = 0; i < 40; ++i) VictimAround({0, 0, 0}, 1);
  Fire({0, 0, 0}, nullptr, 1.0f);
  EXPECT_EQ(SplashHits().size(), 32u);
}

// The radius test uses the distance unrounded; only Explode's falloff rounds it to a float.
TEST_F(Explode, DistanceRoundingDiffersOnlyInExplodesFalloff) {
  // Large enough to make rounding visible: floats near 50 are about 0.0000038 apart, and over a
  // radius of 100 one such step changes the damage by about 38.
  weapon_->splash_damage = 1000000000;
  // 100.0000005 away: a float would round it onto the radius.
  zorEntityRef* beyond = Victim({100.0f, 0.01f, 0}, {0, 0, 0}, {10, 10, 10});
  // sqrt(2501) away, a distance that a float cannot hold.
  zorEntityRef* inside = Victim({-40.0f, 30.0f, 1.0f}, {-10, 0, 0}, {0, 10, 0});
  // The nearest point of the inside box is (-40, 30, 1), and 1600 + 900 + 1 = 2501.
  const double distance = std::sqrt(2501.0);
  const auto expected = [&](double d) { return static_cast<std::int32_t>(1e9 * (1.0 - d / 100.0)); };
  // Guards the test itself: if both distances gave the same damage, the checks below could not
  // tell the two calculations apart.
  ASSERT_NE(expected(distance), expected(static_cast<float>(distance)));

  Fire({0, 0, 0}, nullptr, 1.0f);
  EXPECT_EQ(SplashHitOn(beyond), nullptr);
  ASSERT_NE(SplashHitOn(inside), nullptr);
  EXPECT_EQ(SplashHitOn(inside)->info.damage, expected(static_cast<float>(distance)));

  Hits().clear();
  D3DXVECTOR3 point = {0, 0, 0};
  // The same victims through SplashDamage alone, where the falloff uses the full double distance.
  weapon_->SplashDamage(point, kOwner, nullptr, 1.0f);
  EXPECT_EQ(SplashHitOn(beyond), nullptr);
  ASSERT_NE(SplashHitOn(inside), nullptr);
  EXPECT_EQ(SplashHitOn(inside)->info.damage, expected(distance));
}

}  // namespace
}  // namespace wpl::testing
