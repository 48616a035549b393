#pragma once
// The picture's key and heading: a legend at the camera view's bottom left saying what each mark
// of the map means, and a title strip across the top naming the run.

#include "picture/picture.h"
#include "picture/raster.h"

namespace sandbox {

void DrawLegend(Canvas& canvas);
// camera_frame: the frame the camera view shows; -1 for none.
void DrawTitle(Canvas& canvas, const PictureLabels& labels, int camera_frame);

}  // namespace sandbox
