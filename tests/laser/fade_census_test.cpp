// Every fade the example runs make: the built-in room (examples/room.json with laser.txt) and the
// storm (storm.json with storm.txt), their worlds built, shots fired and frames run as the
// sandbox runs them, with the class of this program. Each drawing beam's colors are checked
// against those std::pow gives for the view factor its render computes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../../WEAPONS/wpLaser/fast_math.h"
#include "../../engine/messages.h"
#include "../../host/host_api.h"
#include "formats/module_reader.h"
#include "formats/scene.h"
#include "laser_fixture.h"
#include "run/scene_entities.h"

namespace wpl::testing {
namespace {

struct Census {
  std::size_t beams = 0;  // beam draw calls checked, each with its dots
  std::size_t wrong = 0;
};

// The view factor of render.cpp: the beam's direction and the line of sight, both through the
// table's normalisation, their product in double.
double ViewFactor(const zorEntityRef& beam, const laser_data& data, const D3DXVECTOR3& camera) {
  D3DXVECTOR3 d = data.velocity;
  FastNormalize(d);
  const D3DXVECTOR3& p = beam.position;
  D3DXVECTOR3 sight{p.x - camera.x, p.y - camera.y, p.z - camera.z};
  FastNormalize(sight);
  return std::fabs(static_cast<double>(sight.x) * d.x + static_cast<double>(sight.y) * d.y +
                   static_cast<double>(sight.z) * d.z);
}

std::string ExampleText(const std::string& name) {
  return ReadFileBytes(std::string(WPL_SOURCE_DIR) + "/examples/" + name);
}

std::uint32_t PowFade(std::uint32_t packed, double base, float exponent, bool on_alpha) {
  return ColorFade(packed, static_cast<float>(std::pow(base, static_cast<double>(exponent))), on_alpha);
}

class FadeCensusTest : public LaserTest {
 protected:
  // Runs the scene with the module, checking the draw calls of every frame.
  Census Run(const std::string& scene_name, const std::string& module_name) {
    const sandbox::Scene scene = sandbox::ParseScene(ExampleText(scene_name), scene_name);
    const sandbox::ModuleReadResult read =
        sandbox::ReadModuleText(*laser, ExampleText(module_name), module_name);
    EXPECT_TRUE(read.Ok());
    laser->fly_effect[0] = '\0';  // a fly effect never touches a beam's drawing
    EXPECT_EQ(laser->Create(), 0);

    sandbox::SceneEntities entities;
    entities.Build(scene);
    host::SeedRandom(scene.seed);
    Census census;
    for (int frame = 0; frame < scene.frames; ++frame) {
      host::SetTimer(0, scene.ticks_per_frame, scene.time_per_frame);
      for (const sandbox::Shooter& shooter : scene.shooters)
        host::SetTimer(shooter.timer_channel, scene.ticks_per_frame, scene.time_per_frame);
      for (const sandbox::Shot& shot : scene.shots) {
        if (shot.frame != frame) continue;
        const std::uint32_t owner =
            shot.shooter >= 0 ? entities.ShooterIds()[static_cast<std::size_t>(shot.shooter)] : 0;
        std::array<float, 16> muzzle = shot.muzzle;
        laser->Fire(muzzle.data(), owner, shot.damage_scale);
      }
      host::RunFrame();
      host::ClearExplosions();
      Check(scene.camera.position, census);
    }
    return census;
  }

  // The frame's draw calls against the beams as they were drawn: render changes nothing, so the
  // live beams after the frame hold what it read.
  void Check(const D3DXVECTOR3& camera, Census& census) {
    std::vector<const zorEntityRef*> by_id(host::NextEntityId(), nullptr);
    for (const zorEntityRef* entity : host::Entities()) by_id[host::EntityId(entity)] = entity;
    for (const host::DrawCall& call : host::FrameDrawList()) {
      const zorEntityRef* beam = call.entity_id < by_id.size() ? by_id[call.entity_id] : nullptr;
      ASSERT_NE(beam, nullptr) << "a draw call of entity " << call.entity_id;
      const auto* data =
          static_cast<const laser_data*>(zorWorld_GetEntityData(const_cast<zorEntityRef*>(beam)));
      const double f = ViewFactor(*beam, *data, camera);
      const bool is_beam = call.kind == host::DrawKind::Beam;
      const std::uint32_t expected =
          is_beam ? PowFade(laser->color, 1.0 - f, laser->pow_beam, laser->alpha_beam != 0)
                  : PowFade(laser->color, f, laser->pow_dot, laser->alpha_dot != 0);
      census.beams += is_beam ? 1 : 0;
      if (call.color != expected && census.wrong++ < 5)
        ADD_FAILURE() << std::hexfloat << (is_beam ? "beam" : "dot") << " of entity " << call.entity_id
                      << ", view factor " << f << ": " << std::hex << call.color << " instead of "
                      << expected;
    }
  }
};

TEST_F(FadeCensusTest, EveryFadeOfTheBuiltInRoomIsTheColorOfStdPow) {
  const Census census = Run("room.json", "laser.txt");
  EXPECT_EQ(census.wrong, 0u);
  EXPECT_GT(census.beams, 400u);
}

TEST_F(FadeCensusTest, EveryFadeOfTheStormIsTheColorOfStdPow) {
  const Census census = Run("storm.json", "storm.txt");
  EXPECT_EQ(census.wrong, 0u);
  EXPECT_GT(census.beams, 100000u);
}

}  // namespace
}  // namespace wpl::testing
