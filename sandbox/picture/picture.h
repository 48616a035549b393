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
#include "records/picture_labels.h"
#include "records/run_picture.h"

namespace sandbox {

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
