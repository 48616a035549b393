/*
 * Sets up one laser class per test and places beams and targets in the host world without firing a
 * shot. The beams point back to that shared class, and Update and Render send a single message
 * each, so a test sees the effect of one step at a time. Alive and SplitBeams then read the
 * outcome from the host's entity list.
 */
#include "beam_fixture.h"

#include <algorithm>
#include <cmath>

#include "../../engine/messages.h"
#include "../../host/host_api.h"

namespace wpl::testing {

void BeamTest::SetUp() {
  HostTest::SetUp();
  laser_ = new (__FILE__, __LINE__) vexLaserClass;
  ASSERT_NE(laser_, nullptr);
  host::SetTimer(0, 16, 1.0f);
}

void BeamTest::TearDown() {
  DestroyObject(laser_);
  HostTest::TearDown();
}

zorEntityRef* BeamTest::MakeBeam(const D3DXVECTOR3& position, const D3DXVECTOR3& velocity) {
  zorEntityRef* beam = zorWorld_CreateEntity(BEAM_ENTITY_KIND, sizeof(laser_data), 0);
  EXPECT_NE(beam, nullptr);
  // EXPECT_NE lets the function run on, and ASSERT_NE can't be used in a function that returns a
  // value, hence the explicit exit.
  if (beam == nullptr) return nullptr;
  beam->flags = BEAM_FLAGS_FIRED;
  beam->flags2 = BEAM_FLAGS2;
  beam->position = position;
  beam->proc = BeamProc;
  laser_data* data = Data(beam);
  data->velocity = velocity;
  data->owner_id = 77;
  data->damage_scale = 1.0f;
  // Copied when the beam is made, so a test that wants another count sets laser_->deflects first.
  data->deflections_left = laser_->deflects;
  data->intensity = 1.0f;
  data->laser_class = laser_;
  return beam;
}

zorEntityRef* BeamTest::MakeTarget(const D3DXVECTOR3& position, std::uint32_t flags) {
  zorEntityRef* target = zorWorld_CreateEntity(1, 0, 0);
  EXPECT_NE(target, nullptr);
  if (target == nullptr) return nullptr;
  target->flags = flags;
  target->position = position;
  host::SetEntityBox(target, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
  return target;
}

void BeamTest::Update(zorEntityRef* beam) {
  zorWorld_SendMessage(beam, MSG_UPDATE, 0, 0);
}

void BeamTest::Render(zorEntityRef* beam) {
  zorWorld_SendMessage(beam, MSG_RENDER, 0, 0);
}

bool BeamTest::Alive(const zorEntityRef* entity) {
  // Only addresses are compared, so entity may already be destroyed.
  const std::vector<zorEntityRef*> live = host::Entities();
  return std::find(live.begin(), live.end(), entity) != live.end();
}

std::vector<zorEntityRef*> BeamTest::SplitBeams() {
  std::vector<zorEntityRef*> split;
  for (zorEntityRef* entity : host::Entities()) {
    if (entity->flags == BEAM_FLAGS_SPLIT) split.push_back(entity);
  }
  return split;
}

float Length(const D3DXVECTOR3& v) {
  return std::sqrt(Dot(v, v));
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace wpl::testing
