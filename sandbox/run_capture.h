#pragma once
// What a finished run leaves for a caller that runs the sandbox more than once (--compare).

#include <cstdint>
#include <vector>

#include "run.h"
#include "scene.h"
#include "summary.h"

namespace sandbox {

struct RunCapture {
  Scene scene;
  RunPicture picture;
  std::uint32_t path_color = 0;
  SummaryInfo info;
  RunStats stats;
  std::vector<TargetState> targets;
};

}  // namespace sandbox
