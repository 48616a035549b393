// Learning how to re-create a weapon's beams from one probe beam: what it takes from the beam,
// what it refuses, and that the world, the random state and g_FlyEffects are left as they were.

#include "run/probe_beam.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../_INCLUDE/weapon_class.h"
#include "../../../engine/kernel.h"
#include "../../../engine/messages.h"
#include "../../../host/host_api.h"
#include "../../common/host_fixture.h"
#include "formats/module_reader.h"
#include "run/fly_effect_trail.h"
#include "run/laser_beams.h"
#include "run/plugin_loader.h"

namespace wpl::testing {
namespace {

std::int32_t g_save_size = 0;

std::int32_t SavingProc(zorEntityRef*, void*, std::uint32_t message, vexMsgArg, std::uint32_t) {
  return message == MSG_SAVE_SIZE ? g_save_size : 0;
}

// A weapon whose probe beam is as a case makes it; it draws random numbers as it fires and
// notes g_FlyEffects at that moment.
class ProbedWeapon : public vexWeaponClass {
 public:
  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }
  zorEntityRef* Fire(float*, std::uint32_t, float) override {
    vexRandom_Rand();
    vexRandom_Rand();
    fly_effects_at_fire = host::FindVar("g_FlyEffects")->int_value;
    if (!fires) return nullptr;
    zorEntityRef* beam = zorWorld_CreateEntity(1, 0, 0);
    if (beam != nullptr) beam->proc = proc;
    return beam;
  }

  bool fires = true;
  zorEntityProc proc = SavingProc;
  std::int32_t fly_effects_at_fire = -1;
};

class ProbeBeamTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    vexConsole_GetVar("g_FlyEffects", PARAM_INT, "1", nullptr);
  }
  // Probes with g_FlyEffects at 7 and a world holding an entity; checks what must be restored.
  bool Probe(vexWeaponClass& weapon, sandbox::BeamKind& kind, std::string& error) {
    host::SetVarInt("g_FlyEffects", 7);
    host::SeedRandom(1234);
    const std::uint64_t random_state = host::GetRandomState();
    EXPECT_NE(zorWorld_CreateEntity(1, 0, 0), nullptr);
    const bool ok = sandbox::ProbeBeamKind(weapon, kind, error);
    EXPECT_EQ(host::EntityCount(), 0u);
    EXPECT_EQ(host::GetRandomState(), random_state);
    EXPECT_EQ(host::FindVar("g_FlyEffects")->int_value, 7);
    return ok;
  }
};

TEST_F(ProbeBeamTest, TakesTheBeamsProcessClassAndSaveSizeOrSaysWhyNot) {
  const auto least = static_cast<std::int32_t>(sandbox::RecordBytesRead());
  const struct {
    const char* what;
    bool fires;
    zorEntityProc proc;
    std::int32_t save_size;
    std::string error;  // empty: the probe succeeds
  } cases[] = {
      {"fires nothing", false, SavingProc, least,
       "the weapon fired no probe beam, so its beams cannot be re-created"},
      {"a beam without a process", true, nullptr, least,
       "the weapon fired no probe beam, so its beams cannot be re-created"},
      {"a record too small", true, SavingProc, least - 1,
       "the weapon's beams answer MSG_SAVE_SIZE with " + std::to_string(least - 1) +
           ", too small for a beam record"},
      {"no record at all", true, SavingProc, 0,
       "the weapon's beams answer MSG_SAVE_SIZE with 0, too small for a beam record"},
      {"just large enough", true, SavingProc, least, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProbedWeapon weapon;
    weapon.fires = c.fires;
    weapon.proc = c.proc;
    g_save_size = c.save_size;
    sandbox::BeamKind kind;
    std::string error;
    EXPECT_EQ(Probe(weapon, kind, error), c.error.empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(weapon.fly_effects_at_fire, 0);  // the probe beam gets no fly effect
    if (c.error.empty()) {
      EXPECT_EQ(kind.proc, &SavingProc);
      EXPECT_EQ(kind.save_size, least);
    }
  }
}

// The built laser with the sandbox's trail as its fly effect: the probe leaves no path.
TEST_F(ProbeBeamTest, TheLaserIsProbedWithoutATrace) {
  sandbox::FlyEffectTrail trail;
  trail.Setup(sandbox::FlyEffectTrail::kName, "", "flyeffect", nullptr);
  host::RegisterClass(sandbox::FlyEffectTrail::kName, &trail);
  {
    sandbox::Plugin plugin;
    ASSERT_TRUE(plugin.Open(WPL_PLUGIN_PATH)) << plugin.Error();
    ASSERT_NE(plugin.Weapon(), nullptr);
    plugin.Setup("laser", "", "wpLaser");
    ASSERT_TRUE(sandbox::ReadModuleText(*plugin.Class(), "fly_effect = trail\n", "test").Ok());
    plugin.Start();

    sandbox::BeamKind kind;
    std::string error;
    EXPECT_TRUE(Probe(*plugin.Weapon(), kind, error)) << error;
    EXPECT_NE(kind.proc, nullptr);
    EXPECT_EQ(kind.laser_class, static_cast<void*>(plugin.Class()));
    EXPECT_EQ(kind.save_size, 112);  // the beam record's size on every build
    EXPECT_TRUE(trail.Paths().empty());

    // The trail is bound: a beam fired outside the probe gets its path.
    float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_NE(plugin.Weapon()->Fire(frame, 0, 1.0f), nullptr);
    EXPECT_EQ(trail.Paths().size(), 1u);
    host::ResetWorld();  // beams point at the class
  }
  host::UnregisterClass(sandbox::FlyEffectTrail::kName);
}

}  // namespace
}  // namespace wpl::testing
