// Leak tracker: live blocks in allocation order with the source name and line that made them.

#include <algorithm>

#include "../engine/memleak.h"
#include "host_api.h"
#include "internal.h"

namespace host {
namespace {
std::vector<TrackedBlockInfo>& Blocks() {
  static auto* blocks = new std::vector<TrackedBlockInfo>;
  return *blocks;
}

std::vector<FailedAllocInfo>& Failures() {
  static auto* failures = new std::vector<FailedAllocInfo>;
  return *failures;
}

// Most frees are of recent blocks, so search from the back.
std::vector<TrackedBlockInfo>::iterator FindBlock(const void* block) {
  auto& blocks = Blocks();
  const auto found = std::find_if(blocks.rbegin(), blocks.rend(),
                                  [block](const TrackedBlockInfo& info) { return info.block == block; });
  return found == blocks.rend() ? blocks.end() : std::prev(found.base());
}
}  // namespace

std::vector<TrackedBlockInfo> LiveBlocks() {
  return Blocks();
}
std::size_t LiveBlockCount() {
  return Blocks().size();
}
std::vector<FailedAllocInfo> FailedAllocs() {
  return Failures();
}
void ClearFailedAllocs() {
  Failures().clear();
}

}  // namespace host

extern "C" {

std::int32_t vexMemLeak_Alloc(void* block, const char* file, std::int32_t line) {
  if (block == nullptr || host::internal::TakeAllocationFault()) return 0;  // refused
  const auto found = host::FindBlock(block);
  // An address still on the list was freed behind the tracker's back: the new record replaces it.
  if (found != host::Blocks().end()) host::Blocks().erase(found);
  host::Blocks().push_back({block, file != nullptr ? file : "", line});
  return 1;
}

std::int32_t vexMemLeak_Free(void* block) {
  const auto found = host::FindBlock(block);
  if (block == nullptr || found == host::Blocks().end()) return 0;
  host::Blocks().erase(found);
  return 1;
}

std::int32_t vexMemLeak_AllocFailed(std::uint32_t bytes, const char* file, std::int32_t line) {
  host::Failures().push_back({bytes, file != nullptr ? file : "", line});
  return 1;
}

}  // extern "C"
