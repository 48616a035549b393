#pragma once
// The run's picture: on the left the camera's view of one frame's draw list, on the right the
// map panel, a top view (x across, z up) above a side view (x across, y up) of the geometry,
// targets, beam paths and explosions; a title strip, a legend, target names and health bars.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/scene.h"
#include "picture/raster.h"
#include "run/run_picture.h"
#include "run/scene_entities.h"

namespace sandbox {

// A target destroyed in the run.
struct PictureKill {
  std::size_t target = 0;  // in scene order
  int frame = 0;
  int shot = 0;  // the killing shot's number from 1 in firing order; 0: none known
};

// What the picture writes beside what it draws: a title strip, target names and health, the
// kills.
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

// When a kill happened on the run's one clock: "1.254 s".
std::string KillTime(const PictureKill& kill, float time_per_frame);

// Beam paths take the color of the shot they descend from.
Canvas DrawRunPicture(const Scene& scene, const RunPicture& picture, const PictureLabels& labels);
// The part of that picture from column left and row top, width by height pixels: the same
// pixels, drawn only there.
Canvas DrawRunPicturePart(const Scene& scene, const RunPicture& picture, const PictureLabels& labels,
                          int left, int top, int width, int height);
// The picture as DrawRunPicture draws it, as a PNG file. False with error set when the file
// cannot be written.
bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  const PictureLabels& labels, std::string& error);

// Two runs of one scene side by side (a on the left), each as WritePicture draws it, at the same
// framing.
bool WriteComparePicture(const std::string& path, const Scene& scene, const RunPicture& a,
                         const PictureLabels& a_labels, const RunPicture& b, const PictureLabels& b_labels,
                         std::string& error);

}  // namespace sandbox
