#pragma once
// A laser class made the way the factory makes it, and beams of it placed by hand, so a test
// sets a beam's state directly and drives it one message at a time.

#include <cstdint>
#include <vector>

#include "../../WEAPONS/wpLaser/wpLaser.h"
#include "../../engine/vec3.h"
#include "../../engine/world.h"
#include "../common/host_fixture.h"

namespace wpl::testing {

class BeamTest : public HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A beam as Fire leaves it (flags, proc, intensity 1, deflections from the class), on channel 0.
  zorEntityRef* MakeBeam(const D3DXVECTOR3& position, const D3DXVECTOR3& velocity);
  // An entity with a box of half size 1 around position, which traces can hit.
  static zorEntityRef* MakeTarget(const D3DXVECTOR3& position, std::uint32_t flags);

  static laser_data* Data(zorEntityRef* beam) {
    return static_cast<laser_data*>(zorWorld_GetEntityData(beam));
  }
  static void Update(zorEntityRef* beam);
  static void Render(zorEntityRef* beam);
  static bool Alive(const zorEntityRef* entity);
  // Beams made by splitting, in creation order.
  static std::vector<zorEntityRef*> SplitBeams();

  vexLaserClass* laser_ = nullptr;
};

using vec3::Dot;
using vec3::Length;

}  // namespace wpl::testing
