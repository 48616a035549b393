/*
 * Converts the picture's float colors to JSON arrays for the report page's data, one color at a
 * time through ColorJson.
 */
#include "report/report_palette.h"

#include <algorithm>
#include <cmath>

#include "picture/palette.h"

namespace sandbox {
namespace {

// Clamps before scaling, so 1.2 gives 255 and 0.5 gives 128 (127.5 rounds away from zero).
long Byte(float v) {
  return std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

nlohmann::json ColorJson(const Rgba& c) {
  const double alpha = static_cast<double>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 1000.0f)) / 1000.0;
  return nlohmann::json::array({Byte(c.r), Byte(c.g), Byte(c.b), alpha});
}

nlohmann::json PaletteJson() {
  nlohmann::json shots = nlohmann::json::array();
  for (const Rgba& c : kShotColors) shots.push_back(ColorJson(c));
  return {{"shots", shots},
          {"reflecting", ColorJson(kReflecting)},
          {"absorbing", ColorJson(kAbsorbing)},
          {"wire", ColorJson(kWire)}};
}

}  // namespace sandbox
