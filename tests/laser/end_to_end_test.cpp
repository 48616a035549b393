// The loaded plug-in in a closed room: reflections, the explosion with its splash, and seeded runs.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../WEAPONS/wpLaser/wpLaser.h"
#include "../../_INCLUDE/weapon_class.h"
#include "../../_INCLUDE/zorModule.h"
#include "../../engine/messages.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"
#include "../common/plugin_library.h"

namespace wpl::testing {
namespace {

constexpr std::int32_t kShooterChannel = 3;
constexpr D3DXVECTOR3 kMuzzle{0.0f, 5.0f, 0.0f};
constexpr D3DXVECTOR3 kTargetAt{-9.0f, 5.0f, 3.0f};  // beside the far wall, off the beam's line

// Globals, because TargetProc is a plain function with no other place to leave what it saw. Run
// clears them before each shot.
std::vector<DamageInfo> g_damage;
std::vector<std::uint32_t> g_damage_owner;

// Answers the timer question with its own channel. Run sets a timer on that channel alone, so the
// beam has to take its step from the shooter's clock.
std::int32_t ShooterProc(zorEntityRef*, void*, std::uint32_t message, vexMsgArg, std::uint32_t) {
  return message == MSG_GET_TIMER ? kShooterChannel : 0;
}

std::int32_t TargetProc(zorEntityRef*, void*, std::uint32_t message, vexMsgArg arg, std::uint32_t aux) {
  if (message == MSG_DAMAGE) {
    // Copied at once, since the struct belongs to the sender and may not outlast the message. aux
    // carries the owner, which Run compares with the shooter's id.
    g_damage.push_back(*reinterpret_cast<const DamageInfo*>(arg));
    g_damage_owner.push_back(aux);
  }
  return 0;
}

struct LaserSettings {
  std::int32_t deflects = 3;
  float deflect_rnd = 0.0f;
  std::int32_t splitting = 0;
  D3DXVECTOR3 direction{1.0f, 0.0f, 0.0f};
};

struct RoomRun {
  std::vector<std::string> events;        // entity ids numbered by first appearance
  std::vector<std::int32_t> deflections;  // of the fired beam, after each frame it lived
  std::vector<host::ExplosionRecord> explosions;
  std::vector<DamageInfo> damage;
  std::uint32_t shooter_id = 0;
  std::size_t left_alive = 0;
};

class EndToEndTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    plugin_ = std::make_unique<PluginLibrary>();
    ASSERT_TRUE(plugin_->Loaded()) << plugin_->Error();
    ASSERT_NE(plugin_->Factory(), nullptr) << plugin_->Error();
  }
  void TearDown() override {
    host::ResetWorld();  // no beam may outlive the code of its process function
    plugin_.reset();
    HostTest::TearDown();
  }

  // Writes raw bytes straight into the parameter's storage, so the size and type must match the
  // key: a float key set through SetInt would get the wrong bits. A failed ASSERT leaves just this
  // helper, and the caller goes on.
  static void SetValue(vexObjClass* cls, const char* key, const void* value, std::size_t bytes) {
    vexParam* param = cls->GetParam(key);
    ASSERT_NE(param, nullptr) << key;
    std::memcpy(param->data, value, bytes);
  }
  static void SetInt(vexObjClass* cls, const char* key, std::int32_t value) {
    SetValue(cls, key, &value, sizeof(value));
  }
  static void SetFloat(vexObjClass* cls, const char* key, float value) {
    SetValue(cls, key, &value, sizeof(value));
  }

  // Fires one shot from the room's middle and runs frames until every beam is gone.
  RoomRun Run(std::uint32_t seed, const LaserSettings& settings);

  std::unique_ptr<PluginLibrary> plugin_;
};

void AddRoom() {
  // x and z in [-10, 10], y in [0, 10]; each plane solid outside the room.
  host::AddPlane({0.0f, 1.0f, 0.0f}, 0.0f, 0);
  // A plane is a normal and a distance, with the room where dot(normal, p) >= distance. For the
  // ceiling, -y >= -10 gives y <= 10.
  host::AddPlane({0.0f, -1.0f, 0.0f}, -10.0f, 0);
  host::AddPlane({1.0f, 0.0f, 0.0f}, -10.0f, 0);
  host::AddPlane({-1.0f, 0.0f, 0.0f}, -10.0f, 0);
  host::AddPlane({0.0f, 0.0f, 1.0f}, -10.0f, 0);
  host::AddPlane({0.0f, 0.0f, -1.0f}, -10.0f, 0);
}

// Prints the exact bit patterns, so comparing two runs notices differences that decimal output
// would round away.
std::string Bits(const D3DXVECTOR3& v) {
  std::uint32_t words[3];
  std::memcpy(words, &v, sizeof(words));
  std::ostringstream out;
  out << std::hex << words[0] << ',' << words[1] << ',' << words[2];
  return out.str();
}

// Resets the world, timers, random seed and damage log first, so a run does not inherit them from
// the one before. The results are copied into the returned RoomRun before the class is destroyed.
RoomRun EndToEndTest::Run(std::uint32_t seed, const LaserSettings& settings) {
  RoomRun run;
  host::ResetWorld();
  host::ClearTimers();
  host::SeedRandom(seed);
  host::SetTimer(kShooterChannel, 16, 0.05f);
  g_damage.clear();
  g_damage_owner.clear();
  AddRoom();

  std::map<std::uint32_t, int> ids;
  // emplace inserts only unseen ids, and the size is taken before the insertion, so newcomers get
  // 0, 1, 2 and later sightings the same number. Runs can then be compared even when the raw ids
  // differ.
  auto id = [&ids](std::uint32_t raw) {
    return ids.emplace(raw, static_cast<int>(ids.size())).first->second;
  };
  host::SetDrawEvents(true);
  host::SetEventListener([&](const host::WorldEvent& event) {
    std::ostringstream line;
    line << static_cast<int>(event.kind) << ' ' << id(event.entity_id);
    if (event.kind == host::EventKind::Message) {
      // arg itself is left out, as it can hold an address that changes from run to run; for damage
      // the value behind it is logged.
      line << " msg " << event.message << " aux " << event.aux;
      if (event.message == MSG_DAMAGE)
        line << " damage " << reinterpret_cast<const DamageInfo*>(event.arg)->damage;
    } else if (event.kind == host::EventKind::Explosion) {
      line << ' ' << Bits(event.explosion->point) << ' ' << Bits(event.explosion->normal) << ' '
           << event.explosion->damage;
    } else if (event.kind == host::EventKind::Draw) {
      line << ' ' << Bits(event.draw->start) << ' ' << std::hex << event.draw->color;
    }
    run.events.push_back(line.str());
  });

  zorEntityRef* shooter = zorWorld_CreateEntity(1, 0, 0);
  zorEntityRef* target = zorWorld_CreateEntity(1, 0, 0);
  EXPECT_TRUE(shooter != nullptr && target != nullptr);
  if (shooter == nullptr || target == nullptr) return run;
  shooter->proc = ShooterProc;
  target->proc = TargetProc;
  target->position = kTargetAt;
  host::SetEntityBox(target, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  run.shooter_id = host::EntityId(shooter);

  vexObjClass* cls = plugin_->Factory()();
  EXPECT_NE(cls, nullptr);
  if (cls == nullptr) return run;
  cls->Setup("room laser", "", "wpLaser", nullptr);
  SetFloat(cls, "velocity", 100.0f);
  SetInt(cls, "damage", 10);
  SetInt(cls, "splash_radius", 5);
  SetInt(cls, "splash_damage", 40);
  SetInt(cls, "prestep", 0);
  SetInt(cls, "deflects", settings.deflects);
  SetFloat(cls, "deflect_rnd", settings.deflect_rnd);
  SetInt(cls, "splitting", settings.splitting);
  vexParam* shader = cls->GetParam("shader");
  EXPECT_NE(shader, nullptr);
  if (shader != nullptr) CopyText(static_cast<char*>(shader->data), 64, "beam");
  cls->Create();
  cls->AddRef();

  float frame[16] = {};
  frame[8] = settings.direction.x;  // row 2
  frame[9] = settings.direction.y;
  frame[10] = settings.direction.z;
  frame[12] = kMuzzle.x;
  frame[13] = kMuzzle.y;
  frame[14] = kMuzzle.z;
  zorEntityRef* beam = static_cast<vexWeaponClass*>(cls)->Fire(frame, run.shooter_id, 1.0f);
  EXPECT_NE(beam, nullptr);
  const std::uint32_t beam_id = beam != nullptr ? host::EntityId(beam) : 0;

  // The two entities are the shooter and the target, so the loop ends once every beam is gone. The
  // cap of 400 frames keeps a beam that never dies from hanging the test; left_alive then reports
  // it.
  for (int i = 0; i < 400 && host::EntityCount() > 2; ++i) {
    host::RunFrame();
    for (zorEntityRef* entity : host::Entities()) {
      // Looked up by id, because the beam pointer is stale once a frame has destroyed the beam.
      if (host::EntityId(entity) != beam_id) continue;
      const auto* data = static_cast<const laser_data*>(zorWorld_GetEntityData(entity));
      run.deflections.push_back(data->deflections_left);
    }
  }
  run.left_alive = host::EntityCount() - 2;
  run.explosions = host::Explosions();
  run.damage = g_damage;
  for (std::uint32_t owner : g_damage_owner) EXPECT_EQ(owner, run.shooter_id);

  // The listener refers to run and ids, locals of this call, so it is removed before they go.
  host::SetEventListener({});
  host::SetDrawEvents(false);
  cls->Release();
  DestroyObject(cls);
  return run;
}

// Merges only neighbouring repeats: 3, 3, 2, 2, 3 gives 3, 2, 3, so a counter that went back up
// would still show.
std::vector<std::int32_t> Distinct(const std::vector<std::int32_t>& values) {
  std::vector<std::int32_t> out;
  for (std::int32_t v : values) {
    if (out.empty() || out.back() != v) out.push_back(v);
  }
  return out;
}

// The hits fall at x = 10, -10, 10 and again -10. The first three each use up a deflection and the
// fourth finds none left, hence the blast at -10 with its normal along +x.
TEST_F(EndToEndTest, ReflectsThreeTimesThenExplodesBesideTheTarget) {
  const RoomRun run = Run(1, {});
  EXPECT_EQ(run.left_alive, 0u);
  // 3 until the first wall, then one less per reflection; the fourth hit ends it.
  EXPECT_EQ(Distinct(run.deflections), (std::vector<std::int32_t>{3, 2, 1, 0}));
  ASSERT_EQ(run.explosions.size(), 1u);
  const host::ExplosionRecord& boom = run.explosions[0];
  EXPECT_NEAR(boom.point.x, -10.0f, 1e-4f);
  EXPECT_NEAR(boom.point.y, kMuzzle.y, 1e-4f);
  EXPECT_NEAR(boom.point.z, kMuzzle.z, 1e-4f);
  EXPECT_NEAR(boom.normal.x, 1.0f, 1e-6f);
  EXPECT_EQ(boom.owner, run.shooter_id);
  EXPECT_EQ(boom.damage, 10);
  EXPECT_EQ(boom.surface.entity, nullptr);

  // The box is sqrt(0.5^2 + 2.5^2) from the blast: falloff 0.49, 40 * 0.49 truncated.
  ASSERT_EQ(run.damage.size(), 1u);
  // The box's nearest point is (-9.5, 5, 2.5), about 2.55 from the blast. With radius 5 the
  // falloff is 1 - 2.55 / 5 = 0.49, and 40 * 0.49 = 19.6 is cut to 19.
  EXPECT_EQ(run.damage[0].damage, 19);
  EXPECT_EQ(run.damage[0].damage_flags, DAMAGE_SPLASH);
  EXPECT_NEAR(run.damage[0].origin.x, -10.0f, 1e-4f);
}

TEST_F(EndToEndTest, SameSeedGivesTheSameRun) {
  // Off the axes: a head-on hit has no tilt axis and would deviate too little to show the seed.
  const LaserSettings splitting{3, 15.0f, 2, {1.0f, 0.3f, 0.2f}};
  const RoomRun first = Run(42, splitting);
  const RoomRun again = Run(42, splitting);
  const RoomRun other = Run(43, splitting);
  EXPECT_EQ(first.left_alive, 0u);
  EXPECT_GT(first.explosions.size(), 1u);  // split beams explode too
  EXPECT_EQ(first.events, again.events);
  // Shows that the seed matters at all; the equality above would also hold for runs that ignored
  // it.
  EXPECT_NE(first.events, other.events);
}

}  // namespace
}  // namespace wpl::testing
