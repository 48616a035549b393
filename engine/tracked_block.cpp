/*
 * Keeps the leak tracker in step with global memory: a block is registered once it exists and
 * unregistered before it is freed. Zero bytes give null with nothing recorded.
 */
#include "tracked_block.h"

#include "memleak.h"
#include "platform.h"

void* TrackedAlloc(std::size_t bytes, const char* file, std::int32_t line) {
  if (bytes == 0) return nullptr;
  void* block = Platform_GlobalAlloc(bytes);
  if (block == nullptr) {
    vexMemLeak_AllocFailed(static_cast<std::uint32_t>(bytes), file, line);
    return nullptr;
  }
  vexMemLeak_Alloc(block, file, line);
  return block;
}

void TrackedFree(void* block) {
  if (block == nullptr) return;
  vexMemLeak_Free(block);
  Platform_GlobalFree(block);
}
