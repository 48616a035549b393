// The world's effects: explosions with their direct damage, the camera, material precache.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../../engine/messages.h"
#include "../../engine/world.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

// The handler is a plain function and can capture nothing, so what it receives is left in these
// globals for the test to read.
int g_damage_messages = 0;
DamageInfo g_received{};
std::uint32_t g_received_aux = 0;

// A target's process function: keeps the last damage message it was sent.
std::int32_t RecordDamage(zorEntityRef*, void*, std::uint32_t message, vexMsgArg arg, std::uint32_t aux) {
  if (message != MSG_DAMAGE) return 0;
  ++g_damage_messages;
  // The argument carries the address of a DamageInfo. It is copied whole, so the test does not
  // rely on the sender's structure after the send returns.
  std::memcpy(&g_received, reinterpret_cast<const void*>(arg), sizeof(g_received));
  g_received_aux = aux;
  return 1;
}

class WorldEffectsTest : public wpl::testing::HostTest {
 protected:
  // The globals outlive a single test, so they are cleared here, after the base has set the host
  // up.
  void SetUp() override {
    HostTest::SetUp();
    g_damage_messages = 0;
    g_received = {};
    g_received_aux = 0;
  }
};

// One explosion has three results to agree on: the stored record, the damage message to the entity
// on the surface, and the events in their order.
TEST_F(WorldEffectsTest, ExplosionIsRecordedAndSendsTheDirectDamage) {
  zorEntityRef* target = zorWorld_CreateEntity(0x10000, 44, 0);
  ASSERT_NE(target, nullptr);
  target->position = {5, 0, 0};
  target->proc = RecordDamage;
  int& damage_messages = g_damage_messages;
  const DamageInfo& received = g_received;
  const std::uint32_t& received_aux = g_received_aux;
  std::vector<host::EventKind> kinds;
  // The listener is set after the target was made, so the creation is not among the kinds checked
  // below.
  host::SetEventListener([&](const host::WorldEvent& e) { kinds.push_back(e.kind); });

  zorSurfaceInfo surface{};
  // The surface names the entity that was hit, and that is where the direct damage goes; the last
  // call below passes no surface and damages nobody.
  surface.kind = SURFACE_KIND_ENTITY;
  surface.entity = target;
  surface.fraction = 0.5f;
  const D3DXVECTOR3 point{4, 0, 0}, normal{-1, 0, 0}, velocity{100, 0, 0};
  zorWorld_Explode(3, &point, &normal, &velocity, &surface, 77, 25, 1.5f, 0.5f, 9, DAMAGE_FLAME);

  ASSERT_EQ(host::Explosions().size(), 1u);
  const host::ExplosionRecord& r = host::Explosions()[0];
  EXPECT_EQ(r.material, 3);
  EXPECT_FLOAT_EQ(r.point.x, 4.0f);
  EXPECT_FLOAT_EQ(r.normal.x, -1.0f);
  EXPECT_FLOAT_EQ(r.velocity.x, 100.0f);
  EXPECT_EQ(r.surface.entity, target);
  EXPECT_FLOAT_EQ(r.surface.fraction, 0.5f);
  EXPECT_EQ(r.owner, 77u);
  EXPECT_EQ(r.damage, 25);
  EXPECT_FLOAT_EQ(r.impulse, 1.5f);
  EXPECT_FLOAT_EQ(r.rot_impulse, 0.5f);
  EXPECT_EQ(r.signature, 9);
  EXPECT_EQ(r.flags, DAMAGE_FLAME);

  ASSERT_EQ(damage_messages, 1);
  EXPECT_EQ(received.damage, 25);
  EXPECT_FLOAT_EQ(received.impulse, 1.5f);
  EXPECT_FLOAT_EQ(received.origin.x, 4.0f);
  // The direction of the damage is the velocity as it was given, 100 long, not a unit vector.
  EXPECT_FLOAT_EQ(received.direction.x, 100.0f);
  EXPECT_EQ(received.damage_flags, DAMAGE_FLAME);
  EXPECT_EQ(received.terminator, 0);
  // The owner, 77, travels beside the damage structure as the message's second argument.
  EXPECT_EQ(received_aux, 77u);
  // The explosion is reported before the damage message it leads to.
  EXPECT_EQ(kinds, (std::vector<host::EventKind>{host::EventKind::Explosion, host::EventKind::Message}));

  // The explosion is still recorded, so the count goes to two while the number of damage messages
  // stays at one.
  zorWorld_Explode(3, &point, &normal, &velocity, nullptr, 77, 25, 1.5f, 0.5f, 9, 0);
  EXPECT_EQ(damage_messages, 1) << "no surface, no direct damage";
  EXPECT_EQ(host::Explosions().size(), 2u);
}

TEST_F(WorldEffectsTest, CameraAndPrecache) {
  host::SetCamera({1, 2, 3}, {0, 1, 0});
  float position[3] = {};
  float direction[3] = {};
  zorWorld_GetClientCamera(position, direction);
  // Either call fills the position; this one shows that the direction may be null when it is not
  // wanted.
  zorWorld_GetClientCamera(position, nullptr);
  EXPECT_EQ(position[2], 3.0f);
  EXPECT_EQ(direction[1], 1.0f);
  zorWorld_PrecacheMatWeapon(12);
  EXPECT_EQ(host::PrecachedMaterials(), (std::vector<std::int32_t>{12}));
}

}  // namespace
