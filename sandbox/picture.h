#pragma once
// The run's picture: on the left the camera's view of one frame's draw list, on the right a
// top view (x across, z up) of the geometry, targets, beam paths and explosions.

#include <cstdint>
#include <string>

#include "run.h"
#include "scene.h"

namespace sandbox {

// path_color: the packed colour the beam paths are drawn in (the laser's colour).
bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  std::uint32_t path_color, std::string& error);

// Two runs of one scene side by side (a on the left), each as WritePicture draws it, at the same
// framing.
bool WriteComparePicture(const std::string& path, const Scene& scene, const RunPicture& a,
                         std::uint32_t a_color, const RunPicture& b, std::uint32_t b_color,
                         std::string& error);

}  // namespace sandbox
