// The weapon base: its parameters, the once-only precache, the kind word and the muzzle frame.

#include <gtest/gtest.h>

#include <memory>

#include "../../_INCLUDE/weapon_class.h"
#include "../common/host_fixture.h"
#include "tracked_object.h"

namespace wpl::testing {
namespace {

// Makes GetMuzzlePoint callable from the test. ObjectPtr destroys through slot 0, so the derived
// class overrides that slot and hands DestroySelf a pointer of its own type.
class MuzzleWeapon : public vexWeaponClass {
 public:
  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }
  using vexWeaponClass::GetMuzzlePoint;
};

using WeaponClass = HostTest;

TEST_F(WeaponClass, TenParametersInOrderWithDefaults) {
  const auto weapon = MakeTracked<vexWeaponClass>();
  struct Expected {
    const char* key;
    PARAM_TYPE type;
    const void* field;
    const char* text;
  };
  // The field addresses tell apart parameters that share a type and a default: splash_radius and
  // splash_damage both read "0", so a swap of the two would not show in the text alone.
  const Expected expected[] = {
      {"damage", PARAM_INT, &weapon->damage, "10"},
      {"splash_radius", PARAM_INT, &weapon->splash_radius, "0"},
      {"splash_damage", PARAM_INT, &weapon->splash_damage, "0"},
      {"velocity", PARAM_FLOAT, &weapon->velocity, "0.00000"},
      {"mat_weapon", PARAM_INT, &weapon->mat_weapon, "0"},
      {"signature", PARAM_INT, &weapon->signature, "0"},
      {"impulse", PARAM_FLOAT, &weapon->impulse, "100.00000"},
      {"rot_impulse", PARAM_FLOAT, &weapon->rot_impulse, "5.00000"},
      {"slowdown_enabled", PARAM_INT, &weapon->slowdown_enabled, "1"},
      {"flame_weapon", PARAM_INT, &weapon->flame_weapon, "0"},
  };
  // Stops the test here on a wrong count, because the loop below reads ten parameters.
  ASSERT_EQ(weapon->num_params, 10);
  char text[PARAM_TEXT_SIZE];
  for (int i = 0; i < 10; ++i) {
    const vexParam* param = weapon->GetParam(i);
    EXPECT_STREQ(param->name, expected[i].key) << i;
    EXPECT_EQ(param->type, expected[i].type) << expected[i].key;
    EXPECT_EQ(param->data, expected[i].field) << expected[i].key;
    EXPECT_EQ(param->extra, -1) << expected[i].key;
    // Floats come out with five decimals, so 100 reads "100.00000".
    param->GetValueText(text);
    EXPECT_STREQ(text, expected[i].text) << expected[i].key;
  }
  EXPECT_FALSE(weapon->effects_loaded);
  EXPECT_EQ(weapon->GetRefCount(), 0);
  EXPECT_EQ(weapon->GetClassID(), 1u);
}

TEST_F(WeaponClass, LoadEffectsPrecachesOnce) {
  const auto weapon = MakeTracked<vexWeaponClass>();
  weapon->mat_weapon = 7;
  weapon->LoadEffects();
  weapon->mat_weapon = 9;
  weapon->LoadEffects();
  // The material changed between the two calls, so a second precache would have added 9. GetMat
  // follows the field as it is now, whatever was precached.
  EXPECT_EQ(host::PrecachedMaterials(), std::vector<std::int32_t>{7});
  EXPECT_TRUE(weapon->effects_loaded);
  EXPECT_EQ(weapon->GetMat(), 9);

  // A second weapon precaches again: the once-only flag belongs to the object and is not shared by
  // the class.
  const auto plain = MakeTracked<vexWeaponClass>();
  plain->LoadEffects();  // material 0 is precached like any other
  EXPECT_EQ(host::PrecachedMaterials(), (std::vector<std::int32_t>{7, 0}));
}

TEST_F(WeaponClass, IdentifiesOnlyAsWeapon) {
  const auto weapon = MakeTracked<vexWeaponClass>();
  struct Case {
    const char* kind;
    int result;
  };
  // Letter case is ignored but the whole word must match, so "weapons" fails although it begins
  // with the kind.
  const Case cases[] = {{"weapon", 1},  {"WEAPON", 1},    {"Weapon", 1},
                        {"weapons", 0}, {"flyeffect", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(weapon->Identify(c.kind), c.result) << c.kind;
}

TEST_F(WeaponClass, MuzzlePointSplitsTheFrameIntoRows) {
  const auto weapon = MakeTracked<MuzzleWeapon>();
  float frame[16];
  // Each element holds its own index, which makes row k start at 4k. Row 2 must be 8, 9, 10;
  // element 11, the fourth of that row, is in none of the vectors.
  for (int i = 0; i < 16; ++i) frame[i] = static_cast<float>(i);
  D3DXVECTOR3 rows[4] = {};
  weapon->GetMuzzlePoint(frame, rows[0], rows[1], rows[2], rows[3]);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(rows[k].x, static_cast<float>(4 * k)) << k;
    EXPECT_EQ(rows[k].y, static_cast<float>(4 * k + 1)) << k;
    EXPECT_EQ(rows[k].z, static_cast<float>(4 * k + 2)) << k;
  }
}

TEST_F(WeaponClass, BaseFireFiresNothing) {
  const auto weapon = MakeTracked<vexWeaponClass>();
  float frame[16] = {};
  // The base class returns null, and the checks after this call show that it made no entity and
  // printed nothing.
  EXPECT_EQ(weapon->Fire(frame, 3, 1.0f), nullptr);
  EXPECT_EQ(host::EntityCount(), 0u);
  EXPECT_TRUE(Console().empty());
}

}  // namespace
}  // namespace wpl::testing
