/*
 * Finds the pixels of a canvas that differ from a background and reports their number or the box
 * around them. One test per pixel serves both, and the scans clip their area to the canvas, so a
 * box may reach past its edges.
 */
#include "canvas_probe.h"

#include <algorithm>

namespace wpl::testing {

bool Changed(const sandbox::Canvas& canvas, int x, int y, const sandbox::Rgba& background) {
  const sandbox::Rgba c = canvas.ColorAt(x, y);
  // Alpha is left out, and the comparison is exact: the faintest change of color counts.
  return c.r != background.r || c.g != background.g || c.b != background.b;
}

int CountChanged(const sandbox::Canvas& canvas, const PixelBox& box, const sandbox::Rgba& background) {
  int count = 0;
  for (int y = std::max(box.y0, 0); y < std::min(box.y1, canvas.Height()); ++y) {
    for (int x = std::max(box.x0, 0); x < std::min(box.x1, canvas.Width()); ++x) {
      count += Changed(canvas, x, y, background) ? 1 : 0;
    }
  }
  return count;
}

PixelBox ChangedBox(const sandbox::Canvas& canvas, const sandbox::Rgba& background) {
  return ChangedBoxWithin(canvas, {0, 0, canvas.Width(), canvas.Height()}, background);
}

PixelBox ChangedBoxWithin(const sandbox::Canvas& canvas, const PixelBox& within,
                          const sandbox::Rgba& background) {
  // Starts inside out, so the first changed pixel sets all four sides: (3, 2) alone gives {3, 2,
  // 4, 3}.
  PixelBox box{canvas.Width(), canvas.Height(), 0, 0};
  for (int y = std::max(within.y0, 0); y < std::min(within.y1, canvas.Height()); ++y) {
    for (int x = std::max(within.x0, 0); x < std::min(within.x1, canvas.Width()); ++x) {
      if (!Changed(canvas, x, y, background)) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x + 1);
      box.y1 = std::max(box.y1, y + 1);
    }
  }
  // A changed pixel makes x1 at least 1, so 0 means that none was found.
  return box.x1 == 0 ? PixelBox{} : box;
}

}  // namespace wpl::testing
