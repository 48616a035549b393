// A damage message read once: every field of the payload, wherever it lies, and nothing for any
// other message or a damage message without its payload.

#include "formats/damage_message.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wpl::testing {
namespace {

TEST(DamageMessageTest, EveryFieldIsReadFromAPayloadAtAnyAddress) {
  DamageInfo info{};
  info.damage = -37;
  info.impulse = 2.5f;
  info.origin = {1, 2, 3};
  info.direction = {0, -1, 0};
  info.damage_flags = 0x8001;
  info.terminator = -1;
  alignas(8) unsigned char bytes[sizeof info + 1];
  std::memcpy(bytes + 1, &info, sizeof info);  // a payload need not be aligned
  const std::optional<sandbox::DamageMessage> hit =
      sandbox::DamageOf(MSG_DAMAGE, reinterpret_cast<vexMsgArg>(bytes + 1));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->damage, -37);
  EXPECT_EQ(hit->impulse, 2.5f);
  EXPECT_EQ(hit->origin.z, 3.0f);
  EXPECT_EQ(hit->direction.y, -1.0f);
  EXPECT_EQ(hit->damage_flags, 0x8001);
  EXPECT_EQ(hit->terminator, -1);
}

TEST(DamageMessageTest, AnotherMessageOrNoPayloadSaysNoDamage) {
  DamageInfo info{};
  info.damage = 5;
  EXPECT_FALSE(sandbox::DamageOf(MSG_UPDATE, reinterpret_cast<vexMsgArg>(&info)).has_value());
  EXPECT_FALSE(sandbox::DamageOf(MSG_DAMAGE, 0).has_value());
}

}  // namespace
}  // namespace wpl::testing
