/*
 * Maintains a dense window indexed by id minus window_base_, and a sorted list for the other ids.
 * Until Start runs, Add files every id in the sorted list. Add and DropDeadFront can move entries,
 * so a pointer from EntryOf must not be kept across either.
 */
#include "run/beam_index.h"

#include <algorithm>
#include <climits>

namespace sandbox {
namespace {

bool ById(const std::pair<std::uint32_t, std::int32_t>& entry, std::uint32_t id) {
  return entry.first < id;
}

}  // namespace

void BeamIndex::Start(std::uint32_t next_id) {
  window_base_ = next_id != 0 ? next_id : UINT32_MAX;
  started_ = true;
}

void BeamIndex::Add(std::uint32_t id, std::int32_t place) {
  if (InWindow(id)) {
    const std::size_t index = id - window_base_;
    if (index >= window_.size()) window_.resize(index + 1, kNoPlace);
    window_[index] = place;
    return;
  }
  adopted_.insert(std::lower_bound(adopted_.begin(), adopted_.end(), id, ById), {id, place});
}

const std::int32_t* BeamIndex::AdoptedEntry(std::uint32_t id) const {
  const auto at = std::lower_bound(adopted_.begin(), adopted_.end(), id, ById);
  return at != adopted_.end() && at->first == id ? &at->second : nullptr;
}

void BeamIndex::DropDeadFront() {
  while (window_dead_ < window_.size() && window_[window_dead_] < 0) ++window_dead_;
  // Of 3000 entries, 1200 dead ones stay and 1500 go.
  if (window_dead_ < kLeastDeadFront || window_dead_ * 2 < window_.size()) return;
  window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(window_dead_));
  // The base advances by the number erased, so id - window_base_ still finds the entries that
  // remain.
  window_base_ += static_cast<std::uint32_t>(window_dead_);
  window_dead_ = 0;
}

}  // namespace sandbox
