#pragma once
// Each followed beam's place in its follower's list, by the beam's id. Ids only grow, so the
// beams made in a run are a window of ids from a base, the dead ones at its front dropped now and
// then; a loaded game's beams, older, are kept apart, sorted by id. Lookups are inline: the shot
// ledger makes several for every beam of a storm.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sandbox {

class BeamIndex {
 public:
  // An entry's value for a beam no longer followed.
  static constexpr std::int32_t kNoPlace = -1;

  // The run's beams start at next_id (0: the world hands out none); ids added before are a
  // loaded game's.
  void Start(std::uint32_t next_id);
  void Add(std::uint32_t id, std::int32_t place);
  // The entry holding the beam's place (kNoPlace once it is let go); null for an id never added.
  const std::int32_t* EntryOf(std::uint32_t id) const;
  std::int32_t* EntryOf(std::uint32_t id);
  // The beam's place, kNoPlace for none.
  std::int32_t PlaceOf(std::uint32_t id) const;
  // Starts loading the entry of an id of the window, so a later lookup need not wait for memory.
  void Fetch(std::uint32_t id) const;
  // Drops the window's front of beams let go once it is half the window and no less than
  // kLeastDeadFront: each entry is moved a bounded number of times.
  void DropDeadFront();

 private:
  static constexpr std::size_t kLeastDeadFront = 1024;

  bool InWindow(std::uint32_t id) const { return started_ && id >= window_base_; }
  const std::int32_t* AdoptedEntry(std::uint32_t id) const;

  bool started_ = false;
  std::uint32_t window_base_ = 0;
  std::vector<std::int32_t> window_;  // kNoPlace: no beam followed
  std::size_t window_dead_ = 0;       // entries at the window's front with no beam followed
  std::vector<std::pair<std::uint32_t, std::int32_t>> adopted_;  // by id
};

inline const std::int32_t* BeamIndex::EntryOf(std::uint32_t id) const {
  if (InWindow(id)) {
    const std::size_t index = id - window_base_;
    return index < window_.size() ? &window_[index] : nullptr;
  }
  return AdoptedEntry(id);
}

inline std::int32_t* BeamIndex::EntryOf(std::uint32_t id) {
  return const_cast<std::int32_t*>(static_cast<const BeamIndex*>(this)->EntryOf(id));
}

inline std::int32_t BeamIndex::PlaceOf(std::uint32_t id) const {
  const std::int32_t* entry = EntryOf(id);
  return entry != nullptr ? *entry : kNoPlace;
}

inline void BeamIndex::Fetch(std::uint32_t id) const {
#if defined(__GNUC__)
  if (InWindow(id) && id - window_base_ < window_.size()) __builtin_prefetch(&window_[id - window_base_]);
#else
  (void)id;
#endif
}

}  // namespace sandbox
