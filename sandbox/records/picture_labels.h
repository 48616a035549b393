#pragma once
// What the picture writes beside what it draws: a title strip, target names and health.

#include <cstdint>
#include <string>
#include <vector>

#include "../../host/host_api.h"
#include "records/target_state.h"

namespace sandbox {

struct PictureLabels {
  std::string scene;
  std::string module;
  std::uint32_t seed = 0;
  int frames_run = 0;
  float time_per_frame = 0.0f;
  std::vector<TargetState> targets;     // health at the end, in scene order
  std::vector<D3DXVECTOR3> live_heads;  // beams alive at the end
};

}  // namespace sandbox
