#pragma once
// What the engine needs to re-create a beam of the class, learnt from a probe beam.

#include <cstdint>
#include <string>

#include "../../engine/world.h"

class vexWeaponClass;

namespace sandbox {

// What a fired beam carries that a saved record does not.
struct BeamKind {
  zorEntityProc proc = nullptr;
  void* laser_class = nullptr;
  std::int32_t save_size = 0;
  std::int32_t deflections = 0;  // what a beam the class fires starts with
};

// Fires one probe beam into an emptied world and takes its process function, class pointer,
// save size and deflections. Leaves the world empty, the random state and g_FlyEffects as they were.
bool ProbeBeamKind(vexWeaponClass& weapon, BeamKind& kind, std::string& error);

}  // namespace sandbox
