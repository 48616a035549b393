#pragma once
// Probes of a canvas drawn in a test: which pixels a drawing changed from the background, and
// the box they lie in.

#include "picture/raster.h"

namespace wpl::testing {

// Columns x0..x1-1 and rows y0..y1-1 of the canvas.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

inline constexpr sandbox::Rgba kBlack{0.0f, 0.0f, 0.0f, 1.0f};

bool Changed(const sandbox::Canvas& canvas, int x, int y, const sandbox::Rgba& background = kBlack);
// Pixels within box that differ from the background.
int CountChanged(const sandbox::Canvas& canvas, const PixelBox& box,
                 const sandbox::Rgba& background = kBlack);
// The smallest box that holds every changed pixel of the canvas; empty (all 0) when none is.
PixelBox ChangedBox(const sandbox::Canvas& canvas, const sandbox::Rgba& background = kBlack);
// The same, of the changed pixels within a part of the canvas.
PixelBox ChangedBoxWithin(const sandbox::Canvas& canvas, const PixelBox& within,
                          const sandbox::Rgba& background = kBlack);

}  // namespace wpl::testing
