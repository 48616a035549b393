/*
 * Fires a laser class from a hand-made matrix and checks the beam entity that comes back: its
 * flags, position, velocity and the data that later frames work from. An Owner plays the shooter:
 * Fire asks it for a timer channel, and its message count shows whether that request was made. The
 * other tests cover an owner id that matches no entity, an entity creation that fails, and the
 * fly-effect class, which receives the beam only when it is bound and the console variable is not
 * zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../../engine/messages.h"
#include "laser_fixture.h"

namespace wpl::testing {
namespace {

// An owner that answers MSG_GET_TIMER with its channel and counts what it receives.
struct Owner {
  static std::int32_t Proc(zorEntityRef*, void* data, std::uint32_t message, vexMsgArg, std::uint32_t) {
    auto* self = *static_cast<Owner**>(data);
    ++self->messages;
    return message == MSG_GET_TIMER ? self->channel : 0;
  }
  // The entity's data holds a pointer back to this object, which Proc follows, so an Owner must
  // stay at one address while its entity can still receive messages.
  explicit Owner(std::int32_t timer_channel) : channel(timer_channel) {
    entity = zorWorld_CreateEntity(0, sizeof(Owner*), 0);
    *static_cast<Owner**>(zorWorld_GetEntityData(entity)) = this;
    entity->proc = Proc;
  }
  std::uint32_t Id() const { return host::EntityId(entity); }

  std::int32_t channel;
  int messages = 0;
  zorEntityRef* entity;
};

TEST_F(LaserTest, FiredBeamCarriesItsRecordAndData) {
  struct Case {
    float velocity;
    D3DXVECTOR3 direction;
    std::int32_t slowdown_enabled;
    std::int32_t deflects;
    std::uint32_t flags2;
  };
  const Case cases[] = {
      {10.0f, {0, 0, 1}, 1, 3, 0x100000u},
      {10.0f, {0, 2, 0}, 0, 0, 0x40100000u},  // an unnormalised row 2 doubles the speed
      {0.0f, {1, 0, 0}, 7, -1, 0x100000u},
  };
  Owner owner(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocity);
    laser->velocity = c.velocity;
    laser->slowdown_enabled = c.slowdown_enabled;
    laser->deflects = c.deflects;
    // Elements 8 to 10 carry the direction and 12 to 14 the position. The nines fill the entries
    // Fire must not use: one that leaked in would break the exact comparisons below.
    float frame[16] = {9, 9, 9, 9, 9, 9, 9, 9, c.direction.x, c.direction.y, c.direction.z, 9, 1, 2, 3, 9};

    zorEntityRef* beam = laser->Fire(frame, owner.Id(), 0.5f);

    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->flags, 0x100000u);
    EXPECT_EQ(beam->flags2, c.flags2);
    EXPECT_EQ(beam->position.x, 1.0f);
    EXPECT_EQ(beam->position.y, 2.0f);
    EXPECT_EQ(beam->position.z, 3.0f);
    EXPECT_EQ(beam->proc, &BeamProc);
    const laser_data* data = Data(beam);
    EXPECT_EQ(data->spare, 0);
    // The row is scaled as it stands: (0, 2, 0) at velocity 10 gives (0, 20, 0).
    EXPECT_EQ(data->velocity.x, c.direction.x * c.velocity);
    EXPECT_EQ(data->velocity.y, c.direction.y * c.velocity);
    EXPECT_EQ(data->velocity.z, c.direction.z * c.velocity);
    EXPECT_EQ(data->elapsed, 0);
    EXPECT_EQ(data->owner_id, owner.Id());
    EXPECT_EQ(data->damage_scale, 0.5f);
    EXPECT_EQ(data->deflections_left, c.deflects);
    EXPECT_EQ(data->intensity, 1.0f);
    EXPECT_EQ(data->laser_class, laser.get());
    EXPECT_EQ(data->timer_channel, 3);
  }
  // One request for each of the three shots.
  EXPECT_EQ(owner.messages, 3);
}

TEST_F(LaserTest, OwnerWithoutEntityGivesChannelZero) {
  Owner owner(5);
  const std::uint32_t missing = owner.Id() + 100;
  zorEntityRef* beam = FireAlongX(1.0f, missing);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(Data(beam)->timer_channel, 0);
  // The id is stored unchanged even though no entity answers to it.
  EXPECT_EQ(Data(beam)->owner_id, missing);
  EXPECT_EQ(owner.messages, 0);
}

TEST_F(LaserTest, FailedEntityCreationReturnsNullAndDoesNothingElse) {
  Owner owner(5);
  laser->fly_effect_class = sparks.get();
  // Counted from this call, so the owner's own creation is not the one that fails.
  host::FailNthEntityCreation(1);
  EXPECT_EQ(FireAlongX(1.0f, owner.Id()), nullptr);
  EXPECT_EQ(owner.messages, 0);
  EXPECT_TRUE(sparks->effects.empty());
  EXPECT_EQ(host::EntityCount(), 1u);
}

TEST_F(LaserTest, FlyEffectFollowsTheBoundClassAndTheConsoleVariable) {
  struct Case {
    bool bound;
    std::int32_t g_fly_effects;
    bool registered;  // false: the engine gave no variable, so the default "1" holds
    bool expect_effect;
  };
  const Case cases[] = {
      {true, 1, true, true},   {true, 0, true, false}, {true, 7, true, true},
      {false, 1, true, false}, {true, 0, false, true},
  };
  vexVariable* const registered = g_FlyEffectsVar;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bound << " " << c.g_fly_effects << " " << c.registered);
    sparks->effects.clear();
    laser->fly_effect_class = c.bound ? sparks.get() : nullptr;
    host::SetVarInt("g_FlyEffects", c.g_fly_effects);
    g_FlyEffectsVar = c.registered ? registered : nullptr;

    zorEntityRef* beam = FireAlongX();

    // Put back before the assertions, because a failed ASSERT leaves the test at once and the
    // global would stay changed for later tests.
    g_FlyEffectsVar = registered;
    ASSERT_NE(beam, nullptr);
    if (c.expect_effect) {
      EXPECT_EQ(sparks->effects, std::vector<zorEntityRef*>{beam});
    } else {
      EXPECT_TRUE(sparks->effects.empty());
    }
  }
}

}  // namespace
}  // namespace wpl::testing
