#include "laser_fixture.h"

#include <cstring>

namespace wpl::testing {

void LaserTest::SetUp() {
  HostTest::SetUp();
  if (g_FlyEffectsVar == nullptr)
    g_FlyEffectsVar = vexConsole_GetVar("g_FlyEffects", PARAM_INT, "1", nullptr);
  host::SetVarInt("g_FlyEffects", 1);
  laser.reset(new ("tests/laser", 1) vexLaserClass);
  sparks.reset(new ("tests/laser", 2) TestFlyEffect);
  sparks->Setup("sparks", "", "", nullptr);
  host::RegisterClass("sparks", sparks.get());
}

void LaserTest::TearDown() {
  host::ClearRegistry();
  laser.reset();
  sparks.reset();
  HostTest::TearDown();
}

void LaserTest::SetText(const char* key, const char* text) {
  vexParam* param = laser->GetParam(key);
  ASSERT_NE(param, nullptr) << key;
  ASSERT_LT(std::strlen(text), param->capacity);
  std::strcpy(static_cast<char*>(param->data), text);
}

zorEntityRef* LaserTest::FireAlongX(float speed, std::uint32_t owner_id, float damage_scale) {
  float frame[16] = {};
  frame[8] = speed;
  return laser->Fire(frame, owner_id, damage_scale);
}

laser_data* LaserTest::Data(zorEntityRef* entity) {
  return static_cast<laser_data*>(zorWorld_GetEntityData(entity));
}

}  // namespace wpl::testing
