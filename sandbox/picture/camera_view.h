#pragma once
// The left part of the picture: the scene's wireframe and one frame's draw list through the
// scene's camera, a pinhole projection onto kCameraWidth x kPictureHeight pixels.

#include "formats/scene.h"
#include "picture/raster.h"
#include "run/run_picture.h"

namespace sandbox {

void DrawCameraView(Canvas& canvas, const Scene& scene, const RunPicture& picture);

}  // namespace sandbox
