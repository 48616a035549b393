#pragma once
// A laser class built in the test program on a clean engine, with g_FlyEffects registered
// as the plug-in's load hook would, and a fly-effect class "sparks" in the registry; beams
// are fired by the class or placed by hand, so a test sets a beam's state directly and drives
// it one message at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "../../WEAPONS/wpLaser/wpLaser.h"
#include "../../engine/vec3.h"
#include "../../engine/world.h"
#include "../common/host_fixture.h"
#include "test_fly_effect.h"

namespace wpl::testing {

template <typename T>
using Tracked = std::unique_ptr<T, ObjectDeleter>;

class LaserTest : public HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets a string parameter the way the engine's module reader does.
  void SetText(const char* key, const char* text);
  // Fires from the origin along +x, row 2 of the frame scaled by speed.
  zorEntityRef* FireAlongX(float speed = 1.0f, std::uint32_t owner_id = 0, float damage_scale = 1.0f);
  // A fired beam with a value in every field its saved record holds.
  zorEntityRef* FireFilledBeam();
  // A beam as Fire leaves it (flags, proc, intensity 1, deflections from the class), on channel 0.
  zorEntityRef* MakeBeam(const D3DXVECTOR3& position, const D3DXVECTOR3& velocity);
  // An entity with a box of half size 1 around position, which traces can hit.
  static zorEntityRef* MakeTarget(const D3DXVECTOR3& position, std::uint32_t flags);

  static laser_data* Data(zorEntityRef* entity);
  static void Update(zorEntityRef* beam);
  static void Render(zorEntityRef* beam);
  static bool Alive(const zorEntityRef* entity);
  // Beams made by splitting, in creation order.
  static std::vector<zorEntityRef*> SplitBeams();

  Tracked<vexLaserClass> laser;
  Tracked<TestFlyEffect> sparks;
};

using vec3::Dot;
using vec3::Length;

}  // namespace wpl::testing
