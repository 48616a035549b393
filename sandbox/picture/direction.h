#pragma once
// A direction of the scene as a unit vector; the zero vector is taken as +z.

#include "../../engine/vec3.h"

namespace sandbox {

inline D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const D3DXVECTOR3 unit = vec3::Normalised(v);
  return vec3::IsZero(unit) ? D3DXVECTOR3{0, 0, 1} : unit;
}

}  // namespace sandbox
