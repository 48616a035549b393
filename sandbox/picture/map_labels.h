#pragma once
// What the top view writes over its map: the beams alive at the end, each target's name and
// health bar beside it, and a scale bar in the view's bottom right corner.

#include <vector>

#include "formats/scene.h"
#include "picture/map_view.h"
#include "picture/raster.h"
#include "picture/target_labels.h"
#include "run/scene_entities.h"

namespace sandbox {

void DrawLiveHeads(Canvas& canvas, const MapView& view, const std::vector<D3DXVECTOR3>& heads);
// targets: the scene's targets' states in scene order; extra entries on either side are skipped.
// The labels keep off the explosions' discs and the scale bar.
// A killed target's label gives the kill's time.
void DrawTargetLabels(Canvas& canvas, const MapView& view, const Scene& scene,
                      const std::vector<TargetState>& targets,
                      const std::vector<ExplosionMark>& explosions = {},
                      const std::vector<PictureKill>& kills = {}, float time_per_frame = 0.0f);
// The parts of DrawTargetLabels: the labels, what they keep clear of, and where they may go.
std::vector<LabelledTarget> MapTargetLabels(const MapView& view, const Scene& scene,
                                            const std::vector<TargetState>& targets,
                                            const std::vector<PictureKill>& kills = {},
                                            float time_per_frame = 0.0f);
std::vector<Box> MapKeepClear(const MapView& view, const std::vector<ExplosionMark>& explosions);
Box MapArea(const MapView& view);
void DrawScaleBar(Canvas& canvas, const MapView& view);
Box ScaleBarBox(const MapView& view);  // the bar and its text
// A length near a fifth of the span: 1, 2 or 5 times a power of ten scene units.
float ScaleBarLength(float units_across);

}  // namespace sandbox
