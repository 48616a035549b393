// Traces: the nearest hit of a segment against boxes, planes, quads and entity boxes.
// Work is done in double so thin grazing hits come out the same on every build.

#include <algorithm>
#include <cmath>

#include "../engine/vec3.h"
#include "../engine/world.h"
#include "internal.h"
#include "world_state.h"

namespace host::internal {
namespace {

// The tracer's own vector: double, unlike D3DXVECTOR3, for the reason above.
struct Vec {
  double x, y, z;
};

Vec ToVec(const D3DXVECTOR3& v) {
  return {v.x, v.y, v.z};
}
using vec3::Cross;
using vec3::Dot;
using vec3::Negated;
using vec3::Sub;

// Hits closer to the start than this (in world units) are the surface the segment leaves.
constexpr double kMinHitDistance = 1e-4;

struct Segment {
  Vec start;
  Vec delta;
  double length;
  Vec low;  // the segment's bounds
  Vec high;
  Vec slack;  // how far beyond its bounds a box may lie and still be hit or started in
};

Segment MakeSegment(const D3DXVECTOR3& start, const D3DXVECTOR3& end) {
  Segment segment{ToVec(start), Sub(ToVec(end), ToVec(start)), 0.0, {}, {}, {}};
  segment.length = vec3::Length(segment.delta);
  // A NaN coordinate is turned away by the length test before the bounds are used.
  segment.low = {std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z)};
  segment.high = {std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z)};
  // The start tolerance twice over, and far more than the rounding of the slab test's
  // divisions: a box this far out enters at t > 1 and never holds the start.
  const auto slack = [](double delta) { return 2.0 * kMinHitDistance + 1e-12 * std::fabs(delta); };
  segment.slack = {slack(segment.delta.x), slack(segment.delta.y), slack(segment.delta.z)};
  return segment;
}

// A box the segment cannot reach on some axis; a NaN or infinite bound never counts as out.
bool OutOfReach(const Segment& segment, const Vec& low, const Vec& high) {
  return low.x - segment.high.x > segment.slack.x || segment.low.x - high.x > segment.slack.x ||
         low.y - segment.high.y > segment.slack.y || segment.low.y - high.y > segment.slack.y ||
         low.z - segment.high.z > segment.slack.z || segment.low.z - high.z > segment.slack.z;
}

struct Hit {
  double t = 2.0;  // beyond the segment: nothing yet
  Vec normal{0, 0, 0};
  std::int32_t kind = 0;
  std::uint8_t surface_flags = 0;
  std::uint32_t material = 0;
  zorEntityRef* entity = nullptr;
};

// A hit at the very start, for a segment that begins in or on solid geometry and heads into it.
void OfferAtStart(Hit& best, const Vec& normal, std::uint8_t flags, std::uint32_t material) {
  if (best.t > 0.0) best = {0.0, normal, 1, flags, material, nullptr};
}

// Keeps the hit when it is on the segment, past the start, and nearer than the best so far.
void Offer(Hit& best, const Segment& segment, double t, const Vec& normal, std::int32_t kind,
           std::uint8_t flags, std::uint32_t material, zorEntityRef* entity) {
  if (!(t <= 1.0) || t * segment.length <= kMinHitDistance || t >= best.t) return;
  best = {t, normal, kind, flags, material, entity};
}

// Slab test; reports the entry face. A segment that starts inside the box enters it at t <= 0:
// StartSolid decides about those.
bool BoxEntry(const Segment& segment, const Vec& low, const Vec& high, double& t_enter, Vec& normal) {
  const double starts[3] = {segment.start.x, segment.start.y, segment.start.z};
  const double deltas[3] = {segment.delta.x, segment.delta.y, segment.delta.z};
  const double lows[3] = {low.x, low.y, low.z};
  const double highs[3] = {high.x, high.y, high.z};
  double enter = -INFINITY;
  double leave = INFINITY;
  int enter_axis = -1;
  double enter_sign = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    if (deltas[axis] == 0.0) {
      if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) return false;
      continue;
    }
    const double to_low = (lows[axis] - starts[axis]) / deltas[axis];
    const double to_high = (highs[axis] - starts[axis]) / deltas[axis];
    const bool forward = deltas[axis] > 0.0;
    const double near = forward ? to_low : to_high;
    const double far = forward ? to_high : to_low;
    if (near > enter) {
      enter = near;
      enter_axis = axis;
      enter_sign = forward ? -1.0 : 1.0;
    }
    if (far < leave) leave = far;
  }
  if (enter_axis < 0 || enter > leave) return false;
  t_enter = enter;
  normal = {0, 0, 0};
  (enter_axis == 0 ? normal.x : enter_axis == 1 ? normal.y : normal.z) = enter_sign;
  return true;
}

// A segment that starts inside a box or on its surface, heading deeper, hits the face it is
// nearest at once, so an entity stepped into a wall (at a corner, say) or come to rest on a face
// is pushed back out instead of flying through. Heading out, it leaves the box without a hit.
bool StartSolid(const Segment& segment, const Vec& low, const Vec& high, Vec& normal) {
  const double starts[3] = {segment.start.x, segment.start.y, segment.start.z};
  const double deltas[3] = {segment.delta.x, segment.delta.y, segment.delta.z};
  const double lows[3] = {low.x, low.y, low.z};
  const double highs[3] = {high.x, high.y, high.z};
  double depth = INFINITY;
  int axis_out = 0;
  double sign_out = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    const double to_low = starts[axis] - lows[axis];
    const double to_high = highs[axis] - starts[axis];
    if (!(to_low > -kMinHitDistance) || !(to_high > -kMinHitDistance)) return false;  // outside
    if (to_low < depth) {
      depth = to_low;
      axis_out = axis;
      sign_out = -1.0;
    }
    if (to_high < depth) {
      depth = to_high;
      axis_out = axis;
      sign_out = 1.0;
    }
  }
  if (!(deltas[axis_out] * sign_out < 0.0)) return false;
  normal = {0, 0, 0};
  (axis_out == 0 ? normal.x : axis_out == 1 ? normal.y : normal.z) = sign_out;
  return true;
}

void TraceBoxes(const Segment& segment, Hit& best) {
  for (const GeometryBox& box : World().boxes) {
    const Vec low = ToVec(box.min);
    const Vec high = ToVec(box.max);
    if (OutOfReach(segment, low, high)) continue;
    double t = 0.0;
    Vec normal{};
    if (StartSolid(segment, low, high, normal)) {
      OfferAtStart(best, normal, box.surface_flags, box.material);
    } else if (BoxEntry(segment, low, high, t, normal)) {
      Offer(best, segment, t, normal, 1, box.surface_flags, box.material, nullptr);
    }
  }
}

void TracePlanes(const Segment& segment, Hit& best) {
  for (const GeometryPlane& plane : World().planes) {
    const Vec normal = ToVec(plane.normal);
    const double from = Dot(normal, segment.start) - plane.offset;
    const double to = from + Dot(normal, segment.delta);
    if (std::fabs(from) <= kMinHitDistance) {
      if (to < from) OfferAtStart(best, normal, plane.surface_flags, plane.material);  // on it, heading in
      continue;
    }
    if (!(from > 0.0) || to > 0.0) continue;  // only a crossing from the open side hits
    Offer(best, segment, from / (from - to), normal, 1, plane.surface_flags, plane.material, nullptr);
  }
}

bool InsideQuad(const GeometryQuad& quad, const Vec& normal, const Vec& point) {
  for (int i = 0; i < 4; ++i) {
    const Vec a = ToVec(quad.corner[i]);
    const Vec b = ToVec(quad.corner[(i + 1) % 4]);
    if (Dot(Cross(Sub(b, a), Sub(point, a)), normal) < -1e-9) return false;
  }
  return true;
}

void TraceQuads(const Segment& segment, Hit& best) {
  for (const GeometryQuad& quad : World().quads) {
    const Vec normal = ToVec(quad.normal);
    const double from = Dot(normal, Sub(segment.start, ToVec(quad.corner[0])));
    const double to = from + Dot(normal, segment.delta);
    if (std::fabs(from) <= kMinHitDistance) {
      // On the quad and moving through it: hit at once, the normal against the motion.
      if (to != from && InsideQuad(quad, normal, segment.start)) {
        OfferAtStart(best, to < from ? normal : Negated(normal), quad.surface_flags, quad.material);
      }
      continue;
    }
    if ((from > 0.0 && to > 0.0) || (from < 0.0 && to < 0.0)) continue;
    const double t = from / (from - to);
    const Vec point = vec3::Add(segment.start, vec3::Scale(segment.delta, t));
    if (!InsideQuad(quad, normal, point)) continue;
    Offer(best, segment, t, from > 0.0 ? normal : Negated(normal), 1, quad.surface_flags, quad.material,
          nullptr);
  }
}

void TraceEntities(const Segment& segment, std::uint32_t skip_id, Hit& best) {
  for (const BoxedEntity& boxed : World().boxed) {
    EntityRecord* const record = boxed.record;
    if (record->destroyed || record->ref.id == skip_id) continue;
    const Vec position = ToVec(record->ref.position);
    const Vec low = vec3::Add(position, ToVec(boxed.min));
    const Vec high = vec3::Add(position, ToVec(boxed.max));
    if (OutOfReach(segment, low, high)) continue;
    double t = 0.0;
    Vec normal{};
    if (BoxEntry(segment, low, high, t, normal)) {
      Offer(best, segment, t, normal, SURFACE_KIND_ENTITY, 0, 0, &record->ref);
    }
  }
}

}  // namespace
}  // namespace host::internal

extern "C" std::int32_t zorWorld_FindIntersection(const D3DXVECTOR3* start, D3DXVECTOR3* end,
                                                  D3DXVECTOR3* normal, zorSurfaceInfo* surface,
                                                  std::uint32_t skip_id, std::uint32_t,
                                                  std::int32_t entities) {
  using namespace host::internal;
  if (start == nullptr || end == nullptr) return 0;
  const Segment segment = MakeSegment(*start, *end);
  if (!(segment.length > 0.0) || !std::isfinite(segment.length)) return 0;

  Hit best;
  TraceBoxes(segment, best);
  TracePlanes(segment, best);
  TraceQuads(segment, best);
  if (entities != 0) TraceEntities(segment, skip_id, best);
  if (best.kind == SURFACE_KIND_ENTITY && NamelessTraceEntities()) best.entity = nullptr;
  if (best.t > 1.0) return 0;

  *end = {static_cast<float>(segment.start.x + best.t * segment.delta.x),
          static_cast<float>(segment.start.y + best.t * segment.delta.y),
          static_cast<float>(segment.start.z + best.t * segment.delta.z)};
  if (normal != nullptr) {
    *normal = {static_cast<float>(best.normal.x), static_cast<float>(best.normal.y),
               static_cast<float>(best.normal.z)};
  }
  if (surface != nullptr) {
    *surface = {};
    surface->kind = best.kind;
    surface->surface_flags = best.surface_flags;
    surface->material = best.material;
    surface->entity = best.entity;
    surface->fraction = static_cast<float>(best.t);
  }
  return 1;
}
