#pragma once
// The picture's colors as the report page takes them, in its data: the shots' path colors and
// the edges', so a beam and an edge have one color in both.

#include <nlohmann/json.hpp>

#include "picture/raster.h"

namespace sandbox {

// [r, g, b, alpha]: channels 0 to 255, alpha 0 to 1 in thousandths.
nlohmann::json ColorJson(const Rgba& c);
// {"shots": [...], "reflecting": ..., "absorbing": ..., "wire": ...}, each a ColorJson.
nlohmann::json PaletteJson();

}  // namespace sandbox
