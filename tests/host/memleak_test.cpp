// The leak tracker, through tracked blocks as the plug-in makes them.

#include <gtest/gtest.h>

#include "../../engine/memleak.h"
#include "../../engine/tracked_block.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using MemLeakTest = wpl::testing::HostTest;

TEST_F(MemLeakTest, LiveBlocksInAllocationOrderWithTheirSite) {
  // Blocks may be live already, so counts and indexes are taken relative to this number.
  const std::size_t before = host::LiveBlockCount();
  void* first = TrackedAlloc(16, "first.cpp", 10);
  void* second = TrackedAlloc(32, "second.cpp", 20);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<unsigned char*>(second)[i], 0) << "zero-filled";

  std::vector<host::TrackedBlockInfo> live = host::LiveBlocks();
  ASSERT_EQ(live.size(), before + 2);
  // The list runs in allocation order, so the two new blocks follow the earlier ones, at before
  // and before + 1.
  EXPECT_EQ(live[before].block, first);
  EXPECT_EQ(live[before].file, "first.cpp");
  EXPECT_EQ(live[before].line, 10);
  EXPECT_EQ(live[before + 1].block, second);
  EXPECT_EQ(live[before + 1].file, "second.cpp");

  TrackedFree(first);
  live = host::LiveBlocks();
  ASSERT_EQ(live.size(), before + 1);
  EXPECT_EQ(live.back().block, second);

  int unknown = 0;
  // An address the tracker never handed out is answered with 0, and the live count stays as it
  // was.
  EXPECT_EQ(vexMemLeak_Free(&unknown), 0);
  EXPECT_EQ(host::LiveBlockCount(), before + 1);
  TrackedFree(second);
  // Freeing null is allowed and changes nothing.
  TrackedFree(nullptr);
  EXPECT_EQ(host::LiveBlockCount(), before);
}

TEST_F(MemLeakTest, NthAllocationFailsAndIsRecorded) {
  host::ClearFailedAllocs();
  // Counting starts at this call and the failure happens once: the second allocation fails, the
  // third succeeds. Only the failed one is recorded, with its size and site.
  host::FailNthAllocation(2);
  void* first = TrackedAlloc(8, "site.cpp", 1);
  void* second = TrackedAlloc(24, "site.cpp", 2);
  void* third = TrackedAlloc(8, "site.cpp", 3);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);

  const std::vector<host::FailedAllocInfo> failed = host::FailedAllocs();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].bytes, 24u);
  EXPECT_EQ(failed[0].file, "site.cpp");
  EXPECT_EQ(failed[0].line, 2);
  TrackedFree(first);
  TrackedFree(third);

  // A null result for zero bytes is not a failure, so the record still holds one entry.
  EXPECT_EQ(TrackedAlloc(0, "site.cpp", 4), nullptr) << "zero bytes: nothing is called";
  EXPECT_EQ(host::FailedAllocs().size(), 1u);
  host::ClearFailedAllocs();
}

}  // namespace
