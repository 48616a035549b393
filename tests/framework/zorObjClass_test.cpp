// Object classes, their instances and the fly-effect class base.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../_INCLUDE/zorObjClass.h"
#include "../common/host_fixture.h"
#include "tracked_object.h"

namespace wpl::testing {
namespace {

// File and line under which CreateObj allocates instances, used to count the live ones.
constexpr const char* kInstanceSite = "_INCLUDE/zorObjClass";
constexpr int kInstanceLine = 66;
// Contains the class name that SetUp passes to Setup, so the two have to change together.
constexpr const char* kCreating = "\n  Creating object: 'blaster'";

class ObjClass : public HostTest {
 protected:
  // The host is set up first, so the class object is created with it in place.
  void SetUp() override {
    HostTest::SetUp();
    cls_ = MakeTracked<vexObjClass>();
    // A null next leaves the id at 1, which FreshClassFields relies on.
    cls_->Setup("blaster", "blaster.txt", "wpBlaster", nullptr);
  }
  // Destroyed after the locals of each test, so instances can still drop their reference on a live
  // class.
  ObjectPtr<vexObjClass> cls_;
};

// The message belongs to the step from 0 to 1 references. Creating a second instance takes the
// count to 2 silently.
TEST_F(ObjClass, FirstUseMessageOnEachRiseFromZero) {
  ObjectPtr<vexObj> first(cls_->CreateObj());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Console(), kCreating);
  ObjectPtr<vexObj> second(cls_->CreateObj());
  EXPECT_EQ(Console(), kCreating);  // no message while in use
  EXPECT_EQ(cls_->GetRefCount(), 2);
  EXPECT_EQ(BlocksFrom(kInstanceSite, kInstanceLine).size(), 2u);
  first.reset();
  second.reset();
  EXPECT_EQ(cls_->GetRefCount(), 0);
  EXPECT_TRUE(BlocksFrom(kInstanceSite, kInstanceLine).empty());
  ClearConsole();
  // A bare AddRef prints the message too, so it does not depend on an instance being created.
  cls_->AddRef();
  EXPECT_EQ(Console(), kCreating);
  cls_->Release();
  cls_->Release();  // below zero: nothing happens
  EXPECT_EQ(cls_->GetRefCount(), -1);
}

// The reference is taken only once the instance exists. A failed allocation therefore leaves the
// count at 0 and prints no message.
TEST_F(ObjClass, FailedInstanceTakesNoReference) {
  host::ClearFailedAllocs();
  host::FailNthAllocation(1);
  EXPECT_EQ(cls_->CreateObj(), nullptr);
  EXPECT_EQ(cls_->GetRefCount(), 0);
  EXPECT_TRUE(Console().empty());
  ASSERT_EQ(host::FailedAllocs().size(), 1u);
  EXPECT_EQ(host::FailedAllocs()[0].bytes, sizeof(vexObj));
  EXPECT_EQ(host::FailedAllocs()[0].file, kInstanceSite);
  EXPECT_EQ(host::FailedAllocs()[0].line, kInstanceLine);
}

// CreateObj has to reach an override of AddRef in a derived class, and reach it exactly once per
// instance.
TEST_F(ObjClass, InstanceReferenceGoesThroughTheVirtualAddRef) {
  struct Counting : vexObjClass {
    void AddRef() override {
      ++adds;
      // Passes the call on so that the real count still rises and matches the release when the
      // instance goes.
      vexObjClass::AddRef();
    }
    int adds = 0;
  };
  const auto cls = MakeTracked<Counting>();
  const ObjectPtr<vexObj> instance(cls->CreateObj());
  EXPECT_EQ(cls->adds, 1);
  EXPECT_EQ(instance->GetClass(), cls.get());
}

// Every live instance accounts for one reference: 1 for the original, 2 with the copy, 3 once
// elsewhere has switched class.
TEST_F(ObjClass, CopiedInstancesKeepTheCountBalanced) {
  const auto other = MakeTracked<vexObjClass>();
  const ObjectPtr<vexObj> instance(cls_->CreateObj());
  {
    vexObj copy(*instance);
    EXPECT_EQ(cls_->GetRefCount(), 2);
    // Takes a reference on other, which the assignment below has to give back.
    vexObj elsewhere(other.get());
    elsewhere = copy;  // moves its reference from other to this class
    EXPECT_EQ(other->GetRefCount(), 0);
    EXPECT_EQ(cls_->GetRefCount(), 3);
    const vexObj& same = elsewhere;
    // Self-assignment must leave the count at 3, neither losing nor adding a reference.
    elsewhere = same;  // assigning an instance to itself
    EXPECT_EQ(cls_->GetRefCount(), 3);
  }
  // Leaving the block destroyed copy and elsewhere, which takes the count from 3 to 1.
  EXPECT_EQ(cls_->GetRefCount(), 1);
}

// The name is read through the class at each call, so a later Setup shows in existing instances.
// The data size is not passed on: the class answers 12, its instance 0.
TEST_F(ObjClass, InstanceFollowsItsClass) {
  cls_->data_size = 12;
  const ObjectPtr<vexObj> instance(cls_->CreateObj());
  EXPECT_STREQ(instance->GetName(), "blaster");
  cls_->Setup("renamed", "", "", nullptr);
  EXPECT_STREQ(instance->GetName(), "renamed");
  EXPECT_EQ(cls_->GetDataSize(), 12u);
  EXPECT_EQ(instance->GetDataSize(), 0u);
  EXPECT_EQ(instance->GetDataSize_2(), 0u);
}

TEST_F(ObjClass, FreshClassFields) {
  EXPECT_EQ(cls_->obj_reserved, 0u);
  EXPECT_EQ(cls_->obj_reserved2, 0u);
  EXPECT_EQ(cls_->GetDataSize(), 0u);
  EXPECT_EQ(cls_->GetClassID(), 1u);
}

// Setup derives the id from the next class, 7 + 1 = 8. SetClassID replaces it directly but ignores
// 0, so the id stays 5.
TEST_F(ObjClass, ClassIds) {
  const auto next = MakeTracked<vexObjClass>();
  next->SetClassID(7);
  cls_->Setup("blaster", "", "", next.get());
  EXPECT_EQ(cls_->GetClassID(), 8u);
  cls_->SetClassID(5);
  EXPECT_EQ(cls_->GetClassID(), 5u);
  cls_->SetClassID(0);  // ignored
  EXPECT_EQ(cls_->GetClassID(), 5u);
}

// The kind has to match in full, in any letter case: one letter more or less answers 0. A plain
// object class answers 0 even to flyeffect.
TEST_F(ObjClass, KindTests) {
  const auto fly = MakeTracked<vexFlyEffectClass>();
  struct Case {
    const char* kind;
    int fly_effect;
  };
  const Case cases[] = {{"flyeffect", 1}, {"FlyEffect", 1}, {"FLYEFFECT", 1}, {"flyeffects", 0},
                        {"flyeffec", 0},  {"", 0},          {"weapon", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(fly->Identify(c.kind), c.fly_effect) << c.kind;
    EXPECT_EQ(cls_->Identify(c.kind), 0) << c.kind;
  }
  EXPECT_EQ(fly->CreateFlyEffect(nullptr), 0);
}

}  // namespace
}  // namespace wpl::testing
