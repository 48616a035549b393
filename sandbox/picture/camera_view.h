#pragma once
// The left part of the picture: the scene's wireframe and one frame's draw list through the
// scene's camera, a pinhole projection onto kCameraWidth x kPictureHeight pixels, with each
// target named beside it and its health in that frame.

#include <vector>

#include "formats/scene.h"
#include "picture/raster.h"
#include "picture/target_labels.h"
#include "records/run_picture.h"
#include "run/scene_entities.h"

namespace sandbox {

// targets: the targets' states (names), in scene order; a target without one is not named.
// keep_clear: what the labels keep off (the legend).
void DrawCameraView(Canvas& canvas, const Scene& scene, const RunPicture& picture,
                    const std::vector<TargetState>& targets = {}, const std::vector<Box>& keep_clear = {});
// The labels DrawCameraView places, and where they may go: the targets wholly in front of the
// camera, with their health in the frame shown.
std::vector<LabelledTarget> CameraTargetLabels(const Scene& scene, const RunPicture& picture,
                                               const std::vector<TargetState>& targets);
Box CameraArea();

}  // namespace sandbox
