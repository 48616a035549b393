// Vector math for row vectors: a point v is transformed as v * M.

#include <cmath>

#include "../engine/vecmath.h"

extern "C" {

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
  if (out == nullptr) return nullptr;
  *out = {};
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
  if (axis == nullptr) return out;
  const float length = std::sqrt(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
  if (!(length > 0.0f)) return out;  // no direction to turn about

  const float x = axis->x / length;
  const float y = axis->y / length;
  const float z = axis->z / length;
  // In double: the C libraries' single-precision sin and cos differ in the last bit, and the
  // same scene must turn its beams alike on every system.
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float t = 1.0f - c;
  // Transpose of the column-vector rotation, as v * M turns v by angle about the axis.
  out->m[0][0] = t * x * x + c;
  out->m[0][1] = t * x * y + s * z;
  out->m[0][2] = t * x * z - s * y;
  out->m[1][0] = t * x * y - s * z;
  out->m[1][1] = t * y * y + c;
  out->m[1][2] = t * y * z + s * x;
  out->m[2][0] = t * x * z + s * y;
  out->m[2][1] = t * y * z - s * x;
  out->m[2][2] = t * z * z + c;
  return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  if (out == nullptr || v == nullptr || m == nullptr) return out;
  const float x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0];
  const float y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1];
  const float z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2];
  const float w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3];
  // A point at infinity has no place to project to; it is left undivided.
  const float scale = w != 0.0f ? 1.0f / w : 1.0f;
  *out = {x * scale, y * scale, z * scale};
  return out;
}

}  // extern "C"
