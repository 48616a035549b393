#pragma once
// The run's picture: on the left the camera's view of one frame's draw list, on the right a
// top view (x across, z up) of the geometry, targets, beam paths and explosions.

#include <cstdint>
#include <string>

#include "scene.h"
#include "session.h"

namespace sandbox {

// path_color: the packed colour the beam paths are drawn in (the laser's colour).
bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  std::uint32_t path_color, std::string& error);

}  // namespace sandbox
