// The object registry: classes found by name (any case) and by the kind they accept.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../../_INCLUDE/zorObjClass.h"
#include "../../engine/objreg.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"
#include "../framework/tracked_object.h"

namespace {

using RegistryTest = wpl::testing::HostTest;

// Accepts one kind word.
class KindClass : public vexObjClass {
 public:
  // Keeps the pointer and makes no copy, so the string must outlive the object; the literals
  // passed in this test do.
  explicit KindClass(const char* kind) : kind_(kind) {}
  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }
  // The kind is compared with its case, unlike the class name, and a nonzero answer means the kind
  // is accepted.
  int Identify(const char* kind) override { return std::strcmp(kind, kind_) == 0 ? 1 : 0; }

 private:
  const char* kind_;
};

TEST_F(RegistryTest, ClassesAreFoundByNameAndKind) {
  wpl::testing::ObjectPtr<KindClass> effect(new ("registry_test", __LINE__) KindClass("flyeffect"));
  wpl::testing::ObjectPtr<KindClass> weapon(new ("registry_test", __LINE__) KindClass("weapon"));
  // The two names differ only in case, so both classes answer to one name and the kind alone
  // decides between them.
  host::RegisterClass("Sparks", effect.get());
  host::RegisterClass("sparks", weapon.get());

  EXPECT_EQ(zorObj_GetClass("SPARKS", "flyeffect"), effect.get());
  EXPECT_EQ(zorObj_GetClass("sparks", "weapon"), weapon.get());
  EXPECT_EQ(zorObj_GetClass("sparks", "light"), nullptr);
  EXPECT_EQ(zorObj_GetClass("smoke", "flyeffect"), nullptr);

  host::UnregisterClass("SPARKS");
  EXPECT_EQ(zorObj_GetClass("sparks", "weapon"), nullptr);
  // Registered again so that ResetAll has a class to drop; otherwise the last check could pass
  // because of the UnregisterClass above.
  host::RegisterClass("sparks", effect.get());
  host::ResetAll();
  EXPECT_EQ(zorObj_GetClass("sparks", "flyeffect"), nullptr);
}

}  // namespace
