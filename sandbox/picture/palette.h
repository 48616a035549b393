#pragma once
// The picture's colors, shared by its views, labels and legend so the legend shows what the
// views draw.

#include <cstddef>
#include <iterator>

#include "picture/raster.h"

namespace sandbox {

inline constexpr Rgba kBackground{0.05f, 0.05f, 0.08f, 1.0f};
inline constexpr Rgba kDivider{0.3f, 0.3f, 0.35f, 1.0f};
inline constexpr Rgba kWire{0.45f, 0.5f, 0.6f, 0.35f};
inline constexpr Rgba kReflecting{0.45f, 0.65f, 0.95f, 0.9f};
inline constexpr Rgba kAbsorbing{0.85f, 0.35f, 0.3f, 0.9f};
inline constexpr Rgba kBoxFill{0.2f, 0.2f, 0.25f, 0.6f};
inline constexpr Rgba kTargetFill{0.9f, 0.6f, 0.2f, 0.5f};
inline constexpr Rgba kMirrorFill{0.4f, 0.8f, 0.9f, 0.5f};
inline constexpr Rgba kShooter{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Rgba kBlast{1.0f, 0.55f, 0.1f, 0.55f};
inline constexpr Rgba kText{0.92f, 0.92f, 0.95f, 1.0f};
inline constexpr Rgba kStrip{0.0f, 0.0f, 0.0f, 0.7f};
inline constexpr Rgba kHead{0.3f, 1.0f, 0.6f, 1.0f};
inline constexpr Rgba kHealth{0.3f, 0.85f, 0.35f, 0.9f};
inline constexpr Rgba kHealthLost{0.75f, 0.15f, 0.15f, 0.9f};
inline constexpr Rgba kKill{1.0f, 1.0f, 1.0f, 1.0f};  // the cross on a target killed
// Shots' path colors, twelve kept apart from one another (and from the orange of the
// explosions) on the dark ground; past twelve shots they repeat and each shot's origin carries
// its number. The report page takes these same colors from its data.
inline constexpr Rgba kShotColors[] = {
    {0.35f, 0.65f, 1.0f, 0.7f},  {0.4f, 0.95f, 0.45f, 0.7f}, {0.78f, 0.5f, 1.0f, 0.7f},
    {0.3f, 0.92f, 0.95f, 0.7f},  {1.0f, 0.45f, 0.8f, 0.7f},  {0.95f, 0.92f, 0.3f, 0.7f},
    {0.95f, 0.95f, 0.95f, 0.7f}, {0.55f, 0.7f, 0.2f, 0.7f},  {1.0f, 0.62f, 0.6f, 0.7f},
    {0.45f, 0.4f, 0.95f, 0.7f},  {0.2f, 0.65f, 0.6f, 0.7f},  {0.8f, 0.3f, 0.55f, 0.7f}};
inline constexpr int kDistinctShots = static_cast<int>(std::size(kShotColors));
// A shot's path color by its number from 1 (0, none known, takes the first).
inline const Rgba& ShotColor(int number) {
  return kShotColors[static_cast<std::size_t>(number > 0 ? number - 1 : 0) % std::size(kShotColors)];
}

}  // namespace sandbox
