// The world's fixed geometry: boxes, quads and planes that traces hit.

#include <algorithm>
#include <cmath>

#include "../engine/vec3.h"
#include "../engine/world.h"
#include "host_api.h"
#include "world_state.h"

namespace host {
namespace internal {
namespace {
D3DXVECTOR3 Normalised(const D3DXVECTOR3& v) {
  const float length = vec3::Length(v);
  if (!(length > 0.0f) || !std::isfinite(length)) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}
}  // namespace
}  // namespace internal

using internal::World;

void AddBox(const D3DXVECTOR3& min, const D3DXVECTOR3& max, std::uint8_t surface_flags,
            std::uint32_t material) {
  const D3DXVECTOR3 low{std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
  const D3DXVECTOR3 high{std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
  World().boxes.push_back({low, high, surface_flags, material});
}

void AddQuad(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3,
             std::uint8_t surface_flags, std::uint32_t material) {
  using vec3::Cross, vec3::Sub;
  D3DXVECTOR3 normal = internal::Normalised(Cross(Sub(p1, p0), Sub(p2, p0)));
  if (vec3::IsZero(normal)) normal = internal::Normalised(Cross(Sub(p2, p0), Sub(p3, p0)));
  if (vec3::IsZero(normal)) return;  // no area, nothing to hit
  World().quads.push_back({{p0, p1, p2, p3}, normal, surface_flags, material});
}

void AddPlane(const D3DXVECTOR3& normal, float offset, std::uint8_t surface_flags, std::uint32_t material) {
  const float length = vec3::Length(normal);
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  World().planes.push_back({internal::Normalised(normal), offset / length, surface_flags, material});
}

}  // namespace host
