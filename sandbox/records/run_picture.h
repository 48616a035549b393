#pragma once
// What the picture needs of a run: one frame's draw list, every beam's path and the explosions.

#include <cstdint>
#include <map>
#include <vector>

#include "../../host/host_api.h"

namespace sandbox {

struct ExplosionMark {
  D3DXVECTOR3 point;
  std::int32_t damage;
};

struct RunPicture {
  int frame = -1;  // frame whose draw list is kept; -1 none yet
  host::DrawList draws;
  std::vector<std::int32_t> health;  // each target's at the end of that frame, in scene order
  std::map<std::uint32_t, std::vector<D3DXVECTOR3>> paths;  // every beam, by entity id
  std::vector<ExplosionMark> explosions;
  std::map<std::uint32_t, int> shot_of;  // beam id to the scene shot it descends from
};

}  // namespace sandbox
