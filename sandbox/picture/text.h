#pragma once
// Antialiased text on a canvas, in the font embedded at build time (DejaVu Sans Mono).

#include <string>

#include "picture/raster.h"

namespace sandbox {

// Draws text with its top left corner at (x, y), size pixels tall; ASCII only, other bytes
// are drawn as '?'. Returns the x where the text ends.
float DrawText(Canvas& canvas, float x, float y, const std::string& text, float size, const Rgba& color);
// The width DrawText would take.
float TextWidth(const std::string& text, float size);
// A number as the picture's labels write it: printf's %g.
std::string Figure(float value);

}  // namespace sandbox
