#pragma once
// What the picture writes beside what it draws: a title strip, target names and health, the
// kills.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../../host/host_api.h"
#include "records/target_state.h"

namespace sandbox {

// A target destroyed in the run.
struct PictureKill {
  std::size_t target = 0;  // in scene order
  int frame = 0;
  int shot = 0;  // the killing shot's number from 1 in firing order; 0: none known
};

struct PictureLabels {
  std::string scene;
  std::string module;
  std::uint32_t seed = 0;
  int frames_run = 0;
  float time_per_frame = 0.0f;
  std::vector<TargetState> targets;     // health at the end, in scene order
  std::vector<D3DXVECTOR3> live_heads;  // beams alive at the end
  std::vector<PictureKill> kills;       // in the order of their frames
};

}  // namespace sandbox
