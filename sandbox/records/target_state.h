#pragma once
// A target of the scene as the run keeps it: its entity, health and the damage it took. The
// summary, the event log, the picture, the page and the figures all read it.

#include <cstdint>
#include <string>

namespace sandbox {

// Whose side a target is on: damage to a foe is what the laser is for, damage to a friend is
// harm, and a neutral target's damage is neither.
enum class TargetRole { kFoe, kFriend, kNeutral };

struct TargetState {
  std::string name;
  std::uint32_t id = 0;
  std::int32_t health = 0;
  std::int64_t damage_taken = 0;
  std::int32_t hits = 0;  // damage messages taken, those of no damage too
  // Whole damage per second from the frame of its first hit to the one it was destroyed in or
  // the run's last, both whole; set when the run is tallied.
  std::int64_t damage_per_second = 0;
  // Beams reflected off it (counted only for a reflective target: no other reflects a beam).
  std::int64_t reflections = 0;
  std::int32_t start_health = 0;
  TargetRole role = TargetRole::kFoe;
};

}  // namespace sandbox
