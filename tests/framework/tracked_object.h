#pragma once
// Framework objects in tracked blocks, as the engine makes them, owned by a unique_ptr that
// destroys them through slot 0 of their table, which returns the block.

#include <memory>
#include <string>
#include <vector>

#include "../../_INCLUDE/zorDelete.h"
#include "../../host/host_api.h"

namespace wpl::testing {

inline constexpr const char* kTestSite = "tests/framework";

template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectDeleter>;

template <typename T>
ObjectPtr<T> MakeTracked() {
  return ObjectPtr<T>(new (kTestSite, __LINE__) T);
}

// Live tracked blocks made at one source name and line.
inline std::vector<const void*> BlocksFrom(const std::string& file, int line) {
  std::vector<const void*> found;
  for (const auto& block : host::LiveBlocks()) {
    if (block.file == file && block.line == line) found.push_back(block.block);
  }
  return found;
}

}  // namespace wpl::testing
