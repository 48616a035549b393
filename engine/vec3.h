#pragma once
// Inline helpers on three-component vectors: D3DXVECTOR3 in float, or any struct with x, y and z
// members in that struct's own precision (the host's tracer keeps its own double vector).
// Each helper is the written-out expression term for term, so with floating-point contraction
// off a call gives the same bits as the expression it replaces.

#include <cmath>

#include "vecmath.h"

namespace vec3 {

template <typename V>
concept Vector = requires(const V& v) {
  v.x;
  v.y;
  v.z;
};

template <Vector V>
using Scalar = decltype(V::x);

template <Vector V>
constexpr V Add(const V& a, const V& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

template <Vector V>
constexpr V Sub(const V& a, const V& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

template <Vector V>
constexpr V Scale(const V& v, Scalar<V> s) {
  return {v.x * s, v.y * s, v.z * s};
}

template <Vector V>
constexpr V Negated(const V& v) {
  return {-v.x, -v.y, -v.z};
}

template <Vector V>
constexpr Scalar<V> Dot(const V& a, const V& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

template <Vector V>
constexpr V Cross(const V& a, const V& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// a + (b - a) * t per component; t is not clamped.
template <Vector V>
constexpr V Lerp(const V& a, const V& b, Scalar<V> t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

template <Vector V>
Scalar<V> Length(const V& v) {
  return std::sqrt(Dot(v, v));
}

template <Vector V>
constexpr bool IsZero(const V& v) {
  return v.x == 0 && v.y == 0 && v.z == 0;  // exact compare, no epsilon
}

template <Vector V>
bool IsFinite(const V& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace vec3
