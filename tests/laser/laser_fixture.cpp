/*
 * Sets up one laser class per test on the simulated host, and offers two ways to a beam: through
 * the class's own Fire, or as an entity filled in field by field. Either way the test gets an
 * entity whose laser_data it can overwrite, then sends it single update or render messages. The
 * helpers that fire, place beams or set parameters go through the laser made in SetUp, so they
 * cannot run before it.
 */
#include "laser_fixture.h"

#include <algorithm>
#include <cstring>

#include "../../engine/messages.h"
#include "../../host/host_api.h"

namespace wpl::testing {

void LaserTest::SetUp() {
  HostTest::SetUp();
  if (g_FlyEffectsVar == nullptr)
    g_FlyEffectsVar = vexConsole_GetVar("g_FlyEffects", PARAM_INT, "1", nullptr);
  host::SetVarInt("g_FlyEffects", 1);
  laser.reset(new ("tests/laser", 1) vexLaserClass);
  ASSERT_NE(laser, nullptr);
  sparks.reset(new ("tests/laser", 2) TestFlyEffect);
  sparks->Setup("sparks", "", "", nullptr);
  host::RegisterClass("sparks", sparks.get());
}

void LaserTest::TearDown() {
  // The registry was given the raw sparks pointer, so it is emptied before that object is deleted.
  // The laser goes before sparks, so that a Release made during its destruction still reaches a
  // live effect class.
  host::ClearRegistry();
  laser.reset();
  sparks.reset();
  HostTest::TearDown();
}

void LaserTest::SetText(const char* key, const char* text) {
  vexParam* param = laser->GetParam(key);
  ASSERT_NE(param, nullptr) << key;
  // Strictly less leaves room for the terminator: a capacity of 8 takes at most 7 characters.
  ASSERT_LT(std::strlen(text), param->capacity);
  std::strcpy(static_cast<char*>(param->data), text);
}

zorEntityRef* LaserTest::FireAlongX(float speed, std::uint32_t owner_id, float damage_scale) {
  float frame[16] = {};
  // Element 8 is row 2, column 0 of the 4x4 frame (2 * 4 + 0).
  frame[8] = speed;
  return laser->Fire(frame, owner_id, damage_scale);
}

zorEntityRef* LaserTest::FireFilledBeam() {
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

zorEntityRef* LaserTest::MakeBeam(const D3DXVECTOR3& position, const D3DXVECTOR3& velocity) {
  zorEntityRef* beam = zorWorld_CreateEntity(BEAM_ENTITY_KIND, sizeof(laser_data), 0);
  EXPECT_NE(beam, nullptr);
  if (beam == nullptr) return nullptr;
  beam->flags = BEAM_FLAGS_FIRED;
  beam->flags2 = BEAM_FLAGS2;
  beam->position = position;
  beam->proc = BeamProc;
  laser_data* data = Data(beam);
  data->velocity = velocity;
  data->owner_id = 77;
  data->damage_scale = 1.0f;
  // Copied now, so a test that wants another count changes laser->deflects before calling this.
  data->deflections_left = laser->deflects;
  data->intensity = 1.0f;
  data->laser_class = laser.get();
  return beam;
}

zorEntityRef* LaserTest::MakeTarget(const D3DXVECTOR3& position, std::uint32_t flags) {
  zorEntityRef* target = zorWorld_CreateEntity(1, 0, 0);
  EXPECT_NE(target, nullptr);
  if (target == nullptr) return nullptr;
  target->flags = flags;
  target->position = position;
  host::SetEntityBox(target, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
  return target;
}

laser_data* LaserTest::Data(zorEntityRef* entity) {
  return static_cast<laser_data*>(zorWorld_GetEntityData(entity));
}

void LaserTest::Update(zorEntityRef* beam) {
  zorWorld_SendMessage(beam, MSG_UPDATE, 0, 0);
}

void LaserTest::Render(zorEntityRef* beam) {
  zorWorld_SendMessage(beam, MSG_RENDER, 0, 0);
}

bool LaserTest::Alive(const zorEntityRef* entity) {
  const std::vector<zorEntityRef*> live = host::Entities();
  // Compares addresses without reading through entity, so it can be asked about a destroyed one.
  return std::find(live.begin(), live.end(), entity) != live.end();
}

std::vector<zorEntityRef*> LaserTest::SplitBeams() {
  std::vector<zorEntityRef*> split;
  for (zorEntityRef* entity : host::Entities()) {
    if (entity->flags == BEAM_FLAGS_SPLIT) split.push_back(entity);
  }
  return split;
}

}  // namespace wpl::testing
