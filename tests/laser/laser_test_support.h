#pragma once
// A laser class built in the test program on a clean engine, with g_FlyEffects registered
// as the plug-in's load hook would, and a fly-effect class "sparks" in the registry.

#include <memory>

#include "../../WEAPONS/wpLaser/wpLaser.h"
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
  static laser_data* Data(zorEntityRef* entity);

  Tracked<vexLaserClass> laser;
  Tracked<TestFlyEffect> sparks;
};

}  // namespace wpl::testing
