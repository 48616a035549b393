#pragma once
// The run's picture: on the left the camera's view of one frame's draw list, on the right a
// top view (x across, z up) of the geometry, targets, beam paths and explosions.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/scene.h"
#include "run/scene_entities.h"
#include "run/session.h"

namespace sandbox {

// What the picture writes beside what it draws: a title strip, target names and health.
struct PictureLabels {
  std::string scene;
  std::string module;
  std::uint32_t seed = 0;
  int frames_run = 0;
  float time_per_frame = 0.0f;
  std::vector<TargetState> targets;     // health at the end, in scene order
  std::vector<D3DXVECTOR3> live_heads;  // beams alive at the end
};

// path_color: the packed color the beam paths are drawn in (the laser's color).
bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  std::uint32_t path_color, std::string& error);
// The same, with its title strip, legend, scale bar, target names and health bars and the beams
// alive at the end; beam paths take the color of the shot they descend from.
bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  const PictureLabels& labels, std::string& error);

// Two runs of one scene side by side (a on the left), each as WritePicture draws it, at the same
// framing.
bool WriteComparePicture(const std::string& path, const Scene& scene, const RunPicture& a,
                         const PictureLabels& a_labels, const RunPicture& b, const PictureLabels& b_labels,
                         std::string& error);

}  // namespace sandbox
