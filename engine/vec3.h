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

// v over its length, which stays a direction though its square overflows or underflows: where
// Length(v) is finite and positive, v / Length(v) exactly; else v over its largest component
// first. The zero vector, and one with a component that is not finite, give the zero vector.
template <Vector V>
V Normalised(const V& v) {
  using S = Scalar<V>;
  const S length = Length(v);
  if (length > 0 && std::isfinite(length)) return {v.x / length, v.y / length, v.z / length};
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return {0, 0, 0};
  const S largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
  if (!(largest > 0)) return {0, 0, 0};
  const V scaled{v.x / largest, v.y / largest, v.z / largest};
  const S scaled_length = Length(scaled);  // between 1 and the root of 3
  return {scaled.x / scaled_length, scaled.y / scaled_length, scaled.z / scaled_length};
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
