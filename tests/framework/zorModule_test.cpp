// The module's parameter array: growth, ownership, sorting, lookup and the console listing.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../_INCLUDE/zorModule.h"
#include "../../engine/tracked_block.h"
#include "../common/host_fixture.h"
#include "tracked_object.h"

namespace wpl::testing {
namespace {

// Together with kArrayLine this names the place under which the parameter array is allocated. The
// tests use the pair to pick that array out of the live tracked blocks, so both values have to
// match what the allocation reports.
constexpr const char* kArraySite = "_INCLUDE/zorModule";
constexpr int kArrayLine = 50;

// A record that notes when it is deleted.
class NotingParam : public vexParam {
 public:
  // The base is built before value_, so it receives the address of a member that holds no value
  // yet. It may keep that pointer but must not read through it during construction.
  NotingParam(const char* key, std::vector<std::string>* deleted)
      : vexParam(key, &value_, -1), deleted_(deleted) {}
  // Passes this as a NotingParam, so deleting a record through a vexParam pointer still reaches
  // the destructor below and notes the key.
  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }
  // name belongs to the base, which is destroyed after this body, so it can still be read here.
  ~NotingParam() { deleted_->push_back(name); }

 private:
  std::int32_t value_ = 0;
  // Not owned. The list has to outlive the record, which is why tests declare it before the
  // module.
  std::vector<std::string>* deleted_;
};

class ModuleParams : public HostTest {
 protected:
  // Keys are numbered by the module's current record count, values by the loop counter. With two
  // records already present, the first one added is k2 with value 0.
  void AddInts(vexModuleClass& module, int count) {
    for (int i = 0; i < count; ++i) {
      // Each integer gets its own heap block, because the records keep raw pointers. Integers
      // stored directly in the vector would move when it grows.
      values_.push_back(std::make_unique<std::int32_t>(i));
      module.AddParam(
          new vexParam(("k" + std::to_string(module.num_params)).c_str(), values_.back().get(), -1));
    }
  }
  // Fixture members outlive the locals of a test body, so the fields are still there when a module
  // deletes its records.
  std::vector<std::unique_ptr<std::int32_t>> values_;
};

TEST_F(ModuleParams, FreshModule) {
  const auto module = MakeTracked<vexModuleClass>();
  EXPECT_EQ(module->id, 1u);
  EXPECT_EQ(module->params, nullptr);
  EXPECT_EQ(module->num_params, 0);
  EXPECT_TRUE(module->sort_on_create);
  EXPECT_EQ(module->GetRefCount(), 0);
  EXPECT_STREQ(module->GetName(), "");
  EXPECT_STREQ(module->GetModule(), "");
  EXPECT_EQ(module->GetNext(), nullptr);
}

// The array gains room for ten pointers at a time, so it moves only when a record is added at a
// count of 0, 10 or 20.
TEST_F(ModuleParams, ArrayGrowsByTenAtFirstEleventhAndTwentyFirstRecord) {
  const auto module = MakeTracked<vexModuleClass>();
  struct Step {
    int records;     // records after the step
    bool new_array;  // the step moved the array
  };
  const Step steps[] = {{1, true}, {10, false}, {11, true}, {20, false}, {21, true}, {25, false}};
  // Null is also what a fresh module holds, so the first allocation counts as a move.
  vexParam** previous = nullptr;
  for (const Step& step : steps) {
    // Adds only the difference to the wanted total: 1, 9, 1, 9, 1 and then 4 records.
    AddInts(*module, step.records - module->num_params);
    ASSERT_EQ(module->num_params, step.records);
    EXPECT_EQ(module->params != previous, step.new_array) << step.records;
    // Exactly one array is alive, from the array site: the old one was released.
    EXPECT_EQ(BlocksFrom(kArraySite, kArrayLine), std::vector<const void*>{module->params}) << step.records;
    // Checks every record after each step, since a move has to carry over all earlier pointers in
    // their order.
    for (int i = 0; i < step.records; ++i)
      EXPECT_STREQ(module->params[i]->name, ("k" + std::to_string(i)).c_str());
    previous = module->params;
  }
}

// A refused record stays with the caller: the count and the array are unchanged, and the same
// pointer can be offered again.
TEST_F(ModuleParams, FailedGrowthAddsNothing) {
  // At these two counts the next record needs a new array. At any count between them AddParam
  // would not allocate, and the failure would not be met.
  for (const int before : {0, 10}) {
    const auto module = MakeTracked<vexModuleClass>();
    AddInts(*module, before);
    vexParam** const array = module->params;
    std::int32_t value = 0;
    // Created before the failure is armed, so that the array growth is the first allocation to
    // follow.
    auto* refused = new vexParam("refused", &value, -1);
    host::ClearFailedAllocs();
    host::FailNthAllocation(1);
    module->AddParam(refused);
    EXPECT_EQ(module->num_params, before);
    EXPECT_EQ(module->params, array);
    ASSERT_EQ(host::FailedAllocs().size(), 1u);
    // The request covers the old count plus ten: 10 pointers from an empty module, 20 from a full
    // array of 10.
    EXPECT_EQ(host::FailedAllocs()[0].bytes, (before + 10) * sizeof(vexParam*));
    EXPECT_EQ(host::FailedAllocs()[0].file, kArraySite);
    EXPECT_EQ(host::FailedAllocs()[0].line, kArrayLine);
    module->AddParam(refused);  // the next attempt grows the array as usual
    EXPECT_EQ(module->num_params, before + 1);
    EXPECT_EQ(module->GetParam(before), refused);
  }
}

// Null is turned away both before an array exists, where it does not cause one to be allocated,
// and after.
TEST_F(ModuleParams, NullRecordIsNotAdded) {
  const auto module = MakeTracked<vexModuleClass>();
  module->AddParam(nullptr);
  EXPECT_EQ(module->num_params, 0);
  EXPECT_EQ(module->params, nullptr);
  AddInts(*module, 1);
  module->AddParam(nullptr);
  EXPECT_EQ(module->num_params, 1);
  // Sorting, printing and key lookup walk the records, so a null entry left in the array would
  // show up here.
  module->SortParams();
  module->PrintParams();
  EXPECT_EQ(module->GetParam("missing"), nullptr);
}

// The keys are added out of alphabetical order, so deletion in sorted order (a, b, c) or in
// reverse (a, c, b) would both fail the comparison.
TEST_F(ModuleParams, DeletingModuleDeletesRecordsInIndexOrder) {
  std::vector<std::string> deleted;
  auto module = MakeTracked<vexModuleClass>();
  for (const char* key : {"b", "c", "a"}) module->AddParam(new NotingParam(key, &deleted));
  // Destroys the module now rather than at the end of the scope, so the effects can be checked.
  module.reset();
  EXPECT_EQ(deleted, (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_TRUE(BlocksFrom(kArraySite, kArrayLine).empty());
}

// Slot 0 runs the destructor chain, frees the object only with bit 0 and answers its address.
TEST_F(ModuleParams, DestructorSlotFreesTheObjectOnlyWithBitZero) {
  for (const unsigned flags : {0u, DELETE_FREE}) {
    SCOPED_TRACE(flags);
    std::vector<std::string> deleted;
    // Held by a raw pointer, because the call below ends the object's life itself and an owning
    // pointer would destroy it a second time.
    vexModuleClass* module = new ("tests/site", 14) vexModuleClass;
    ASSERT_NE(module, nullptr);
    module->AddParam(new NotingParam("a", &deleted));
    // Only the address is compared. With DELETE_FREE the memory is already released, so module
    // must not be dereferenced afterwards.
    EXPECT_EQ(module->ScalarDeletingDestructor(flags), module);
    EXPECT_EQ(deleted, std::vector<std::string>{"a"});
    EXPECT_TRUE(BlocksFrom(kArraySite, kArrayLine).empty());
    EXPECT_EQ(BlocksFrom("tests/site", 14).size(), flags == 0 ? 1u : 0u);
    // The destructor has already run, so only the memory is left to release.
    if (flags == 0) TrackedFree(module);
  }
}

// Create sorts only while sort_on_create is set. Keys compare as if in lower case, with '_' (95)
// ahead of 'a' (97), so deflect_rnd precedes deflects. Without folding, Alpha and Zeta would both
// come before _x.
TEST_F(ModuleParams, SortsByFoldedUnsignedKeys) {
  const auto module = MakeTracked<vexModuleClass>();
  std::int32_t value = 0;
  for (const char* key : {"deflects", "Alpha", "deflect_rnd", "_x", "Zeta", "beta"}) {
    module->AddParam(new vexParam(key, &value, -1));
  }
  module->sort_on_create = false;
  EXPECT_EQ(module->Create(), 0);
  EXPECT_STREQ(module->GetParam(0)->name, "deflects");  // not sorted while the flag is clear
  module->sort_on_create = true;
  EXPECT_EQ(module->Create(), 0);
  const char* expected[] = {"_x", "Alpha", "beta", "deflect_rnd", "deflects", "Zeta"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(module->GetParam(i)->name, expected[i]) << i;
}

// Keys match whole and without regard to case. Two records may share a key, in which case the
// later one is reachable only by index.
TEST_F(ModuleParams, LookupByKeyAndIndex) {
  const auto module = MakeTracked<vexModuleClass>();
  std::int32_t first = 1;
  std::int32_t second = 2;
  auto* damage = new vexParam("damage", &first, -1);
  auto* duplicate = new vexParam("Damage", &second, -1);
  module->AddParam(damage);
  module->AddParam(duplicate);
  EXPECT_EQ(module->GetParam("DAMAGE"), damage);  // first match in array order
  EXPECT_EQ(module->GetParam("damag"), nullptr);
  EXPECT_EQ(module->GetParam("damages"), nullptr);
  EXPECT_EQ(module->GetParam(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(module->GetParam(0), damage);
  EXPECT_EQ(module->GetParam(1), duplicate);
  // Valid indexes run from 0 to num_params - 1, so with two records both -1 and 2 answer null.
  EXPECT_EQ(module->GetParam(-1), nullptr);
  EXPECT_EQ(module->GetParam(2), nullptr);
}

// Each row starts with a newline and a number padded to two columns. Rows count from 1, while
// GetParam counts from 0.
TEST_F(ModuleParams, PrintParamsListsEveryRecord) {
  const auto module = MakeTracked<vexModuleClass>();
  char shader[64] = "laserbeam";
  float speed = 0.25f;
  module->AddParam(new vexParam("shader", shader, -1));
  module->AddParam(new vexParam("speed", &speed, -1));
  // Brings the total to ten, so the last row shows a number that fills both columns.
  AddInts(*module, 8);
  module->PrintParams();
  EXPECT_EQ(Console(),
            "\n 1: shader = laserbeam\n 2: speed = 0.25000\n 3: k2 = 0\n 4: k3 = 1\n 5: k4 = 2\n 6: k5 = 3"
            "\n 7: k6 = 4\n 8: k7 = 5\n 9: k8 = 6\n10: k9 = 7");
}

TEST_F(ModuleParams, SetupCopiesBoundedAndChainsIds) {
  const auto first = MakeTracked<vexModuleClass>();
  const auto second = MakeTracked<vexModuleClass>();
  first->Setup("first", "first.txt", "wpFirst", nullptr);
  EXPECT_EQ(first->id, 1u);  // a null next keeps the id
  // Set by hand so that the chained id, 7 + 1 = 8, differs from the default of 1.
  first->id = 7;
  second->Setup("second", "second.txt", "wpSecond", first.get());
  EXPECT_EQ(second->id, 8u);
  EXPECT_EQ(second->GetNext(), first.get());
  EXPECT_STREQ(second->GetName(), "second");
  EXPECT_STREQ(second->file, "second.txt");
  EXPECT_STREQ(second->GetModule(), "wpSecond");

  second->SetNext(nullptr);
  EXPECT_EQ(second->GetNext(), nullptr);
  EXPECT_EQ(second->id, 8u);  // SetNext leaves the id

  // Both texts are longer than their fields, which keep 63 characters for name and module and 255
  // for file.
  const std::string long_name(100, 'n');
  const std::string long_file(300, 'f');
  second->Setup(long_name.c_str(), long_file.c_str(), long_name.c_str(), nullptr);
  EXPECT_EQ(std::string(second->GetName()), long_name.substr(0, 63));
  EXPECT_EQ(std::string(second->file), long_file.substr(0, 255));
  EXPECT_EQ(std::string(second->GetModule()), long_name.substr(0, 63));
  second->SetModule(long_file.c_str());
  EXPECT_EQ(std::string(second->GetModule()), long_file.substr(0, 63));
  // Source and destination are the same memory here, so Setup must not clear a field before
  // reading its argument.
  second->Setup(second->GetName(), second->file, "m", nullptr);  // its own texts as arguments
  EXPECT_EQ(std::string(second->GetName()), long_name.substr(0, 63));
}

// The count is plain bookkeeping: two AddRef and three Release calls leave -1, and the object
// lives on until its owning pointer goes.
TEST_F(ModuleParams, ReferenceCountNeverDestroys) {
  const auto module = MakeTracked<vexModuleClass>();
  module->AddRef();
  module->AddRef();
  EXPECT_EQ(module->GetRefCount(), 2);
  for (int i = 0; i < 3; ++i) module->Release();
  EXPECT_EQ(module->GetRefCount(), -1);
  EXPECT_TRUE(Console().empty());
}

TEST_F(ModuleParams, ModuleObjectsAreTrackedBlocks) {
  {
    const ObjectPtr<vexModuleClass> module(new ("tests/site", 12) vexModuleClass);
    EXPECT_EQ(BlocksFrom("tests/site", 12), std::vector<const void*>{module.get()});
  }
  EXPECT_TRUE(BlocksFrom("tests/site", 12).empty());
  host::ClearFailedAllocs();
  host::FailNthAllocation(1);
  // A null result from the allocation function means the constructor is skipped, so the failure
  // reaches the caller as a null pointer.
  EXPECT_EQ(new ("tests/site", 13) vexModuleClass, nullptr);
  ASSERT_EQ(host::FailedAllocs().size(), 1u);
  EXPECT_EQ(host::FailedAllocs()[0].bytes, sizeof(vexModuleClass));
  EXPECT_EQ(host::FailedAllocs()[0].line, 13);
}

}  // namespace
}  // namespace wpl::testing
