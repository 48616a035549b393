// The world's fixed geometry: boxes, quads and planes that traces hit.

#include <algorithm>
#include <cmath>

#include "../engine/vec3.h"
#include "../engine/world.h"
#include "host_api.h"
#include "world_state.h"

namespace host {

using internal::World;

// Cleans up static shapes before appending them to the shared World() lists that traces read. Box
// corners are sorted per axis, so callers may pass any two opposite corners; quads and planes get
// a normalised normal. A quad or plane whose normal comes out zero is dropped without any report
// to the caller.
void AddBox(const D3DXVECTOR3& min, const D3DXVECTOR3& max, std::uint8_t surface_flags,
            std::uint32_t material) {
  const D3DXVECTOR3 low{std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
  const D3DXVECTOR3 high{std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
  World().boxes.push_back({low, high, surface_flags, material});
}

void AddQuad(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3,
             std::uint8_t surface_flags, std::uint32_t material) {
  using vec3::Cross, vec3::Sub;
  D3DXVECTOR3 normal = vec3::Normalised(Cross(Sub(p1, p0), Sub(p2, p0)));
  // Collinear or repeated p0, p1, p2 give no normal, so the other triangle is tried: (0,0,0),
  // (1,0,0), (2,0,0), (0,1,0) still yields (0,0,1).
  if (vec3::IsZero(normal)) normal = vec3::Normalised(Cross(Sub(p2, p0), Sub(p3, p0)));
  if (vec3::IsZero(normal)) return;  // no area, nothing to hit
  World().quads.push_back({{p0, p1, p2, p3}, normal, surface_flags, material});
}

void AddPlane(const D3DXVECTOR3& normal, float offset, std::uint8_t surface_flags, std::uint32_t material) {
  const D3DXVECTOR3 unit = vec3::Normalised(normal);
  if (vec3::IsZero(unit)) return;
  // Offset must shrink with the normal to keep the same plane: normal (0,0,2) with offset 6
  // becomes (0,0,1) with 3.
  const float length = vec3::Length(normal);
  // A finite normal's square may overflow or underflow a float; a double holds it.
  const float unit_offset = length > 0.0f && std::isfinite(length)
                                ? offset / length
                                : static_cast<float>(offset / std::hypot(static_cast<double>(normal.x),
                                                                         static_cast<double>(normal.y),
                                                                         static_cast<double>(normal.z)));
  // Rejects a NaN or infinite offset, including one the division overflows, such as 3e38 / 0.5.
  if (!std::isfinite(unit_offset)) return;
  World().planes.push_back({unit, unit_offset, surface_flags, material});
}

}  // namespace host
