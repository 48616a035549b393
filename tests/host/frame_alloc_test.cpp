// A warmed-up frame allocates nothing, however many entities it drives. Its own program,
// since it replaces the global allocation functions to count.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../../engine/messages.h"
#include "../../engine/shader.h"
#include "../../engine/world.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {
// Counting is on only around the code under test, so allocations by the test framework or the
// setup don't reach the total.
bool g_counting = false;
int g_allocations = 0;
}  // namespace

// Exported so the engine library's allocations come here too.
#define WPL_REPLACED __attribute__((visibility("default")))

// malloc(0) may return null, which would be taken here for exhausted memory and thrown, so zero
// bytes ask for one.
WPL_REPLACED void* operator new(std::size_t bytes) {
  if (g_counting) ++g_allocations;
  if (void* block = std::malloc(bytes != 0 ? bytes : 1)) return block;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array counts once.
WPL_REPLACED void* operator new[](std::size_t bytes) {
  return operator new(bytes);
}
WPL_REPLACED void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(bytes != 0 ? bytes : 1);
}
WPL_REPLACED void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return operator new(bytes, tag);
}
// Blocks come from malloc in every form of new above, so each form of delete must hand them to
// free.
WPL_REPLACED void operator delete(void* block) noexcept {
  std::free(block);
}
WPL_REPLACED void operator delete[](void* block) noexcept {
  std::free(block);
}
WPL_REPLACED void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
WPL_REPLACED void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

using FrameAllocTest = wpl::testing::HostTest;

// Each update moves the entity one unit along x and traces ten units ahead; each render adds one
// beam. Both paths run for every entity in a measured frame.
std::int32_t Busy(zorEntityRef* entity, void*, std::uint32_t message, vexMsgArg, std::uint32_t) {
  if (message == MSG_UPDATE) {
    entity->position.x += 1.0f;
    D3DXVECTOR3 end{entity->position.x + 10, 0, 0};
    zorWorld_FindIntersection(&entity->position, &end, nullptr, nullptr, entity->id, 0xFFFFFFFF, 1);
  } else if (message == MSG_RENDER) {
    D3DXVECTOR3 end{entity->position.x + 1, 0, 0};
    zorShader_DrawBeam(nullptr, &entity->position, &end, 1, 1, 0);
  }
  return 0;
}

TEST_F(FrameAllocTest, WarmFramesAllocateNothing) {
#if defined(_WIN32)
  GTEST_SKIP() << "a program's operator new does not replace the engine DLL's on Windows";
#endif
  host::AddBox({-5, -5, -5}, {5, 5, 5}, 0);
  for (int i = 0; i < 200; ++i) {
    zorEntityRef* entity = zorWorld_CreateEntity(0, 44, 0);
    ASSERT_NE(entity, nullptr);
    entity->proc = Busy;
    host::SetEntityBox(entity, {-1, -1, -1}, {1, 1, 1});
  }
  // Unmeasured frames let buffers grow to their working size first.
  for (int frame = 0; frame < 3; ++frame) host::RunFrame();

  // A control: creating an entity must raise the count, or the zero expected below would prove
  // nothing. The entity is destroyed at once, leaving 200 in the world.
  g_counting = true;
  zorWorld_DestroyEntity(zorWorld_CreateEntity(0, 44, 0));
  g_counting = false;
  ASSERT_GT(g_allocations, 0) << "the engine library's allocations must be counted";
  g_allocations = 0;

  g_counting = true;
  for (int frame = 0; frame < 10; ++frame) host::RunFrame();
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  // 200 entities with one beam each: the procs really ran, and the list holds one frame's calls,
  // not the 2000 of all ten.
  EXPECT_EQ(host::FrameDrawList().size(), 200u);
}

}  // namespace
