#pragma once
// A direction of the scene as a unit vector; the zero vector is taken as +z.

#include "../../engine/vec3.h"

namespace sandbox {

inline D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const float n = vec3::Length(v);
  return n > 0.0f ? D3DXVECTOR3{v.x / n, v.y / n, v.z / n} : D3DXVECTOR3{0, 0, 1};
}

}  // namespace sandbox
