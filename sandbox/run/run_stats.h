#pragma once
// The run's figures as the frame loop counts them.

#include <cstddef>
#include <cstdint>

namespace sandbox {

struct RunStats {
  int first_frame = 0;
  int frames_run = 0;
  std::int64_t shots = 0;
  std::int64_t shots_failed = 0;  // Fire made no beam (entity cap reached)
  std::int64_t split_beams = 0;
  std::int64_t reflections = 0;
  std::int64_t most_bounces = 0;  // of any beam; a split beam counts its parent's bounces before it
  std::int64_t explosions = 0;
  std::int64_t damage_messages = 0;
  std::size_t live_beams = 0;
  std::size_t peak_live_beams = 0;
  std::size_t peak_entities = 0;
};

}  // namespace sandbox
