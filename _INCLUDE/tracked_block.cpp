/*
 * Allocates platform global memory and reports each block to the leak tracker with the caller's
 * file and line; a request for zero bytes returns null without counting as a failure.
 */
#include "../engine/tracked_block.h"

#include "../engine/memleak.h"
#include "../engine/platform.h"

void* TrackedAlloc(std::size_t bytes, const char* file, std::int32_t line) {
  if (bytes == 0) return nullptr;
  void* block = Platform_GlobalAlloc(bytes);
  if (block == nullptr) {
    vexMemLeak_AllocFailed(static_cast<std::uint32_t>(bytes), file, line);
    return nullptr;
  }
#if defined(WPL_TRACKER_FAULTS)
  // Test builds: a tracker that refuses the block stands for a failed allocation.
  if (vexMemLeak_Alloc(block, file, line) == 0) {
    Platform_GlobalFree(block);
    vexMemLeak_AllocFailed(static_cast<std::uint32_t>(bytes), file, line);
    return nullptr;
  }
#else
  vexMemLeak_Alloc(block, file, line);
#endif
  return block;
}

void TrackedFree(void* block) {
  if (block == nullptr) return;
  // Untracked before it is freed, because afterwards the address may be handed out again.
  vexMemLeak_Free(block);
  Platform_GlobalFree(block);
}
