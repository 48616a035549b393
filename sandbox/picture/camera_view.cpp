/*
 * Draws one frame as the scene's camera sees it: the wireframe, then the draw list, then the
 * target labels. A Projector built from the scene's camera takes points from the scene to camera
 * space, where they are clipped or rejected at the near plane before the division by depth.
 * Nothing is sorted by depth, so the order of the drawing calls decides what lies on top.
 * CameraTargetLabels uses the same projection without drawing, so its boxes match the picture.
 */
#include "picture/camera_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "../../engine/vec3.h"
#include "picture/direction.h"
#include "picture/layout.h"
#include "picture/palette.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

constexpr float kNear = 0.05f;
constexpr float kPi = 3.14159265f;
constexpr float kMostPixels = 64.0f;  // widest beam or sprite drawn, however near the camera

using vec3::Cross;
using vec3::Dot;
using vec3::Lerp;
using vec3::Sub;

// A pinhole camera looking along the scene camera's direction (left-handed, y up).
class Projector {
 public:
  explicit Projector(const Camera& camera) : eye_(camera.position), forward_(Unit(camera.direction)) {
    // The helper axis must not be parallel to the view, or the cross product vanishes. A camera
    // looking straight down, (0, -1, 0), takes +z instead of +y and gets right (1, 0, 0) and up
    // (0, 0, 1).
    const D3DXVECTOR3 up = std::fabs(forward_.y) < 0.99f ? D3DXVECTOR3{0, 1, 0} : D3DXVECTOR3{0, 0, 1};
    right_ = Unit(Cross(up, forward_));
    // Needs no Unit: the cross product of two perpendicular unit vectors already has length one.
    up_ = Cross(forward_, right_);
    // tan in double: the C libraries' single-precision tan differ in the last bit.
    const double half_fov = camera.fov_degrees * kPi / 360.0f;
    // The field of view is horizontal. At 90 degrees the tangent is 1 and the focal length 320
    // pixels, so a point with x equal to z lands on the right edge, 640.
    focal_ = (kCameraWidth * 0.5f) / static_cast<float>(std::tan(half_fov));
  }

  // Camera-space point: x right, y up, z depth.
  D3DXVECTOR3 ToCamera(const D3DXVECTOR3& p) const {
    const D3DXVECTOR3 d = Sub(p, eye_);
    return {Dot(d, right_), Dot(d, up_), Dot(d, forward_)};
  }
  float Focal() const { return focal_; }
  // Divides by depth, so the point must already have passed the near plane test. ScreenY subtracts
  // because canvas rows count downwards.
  float ScreenX(const D3DXVECTOR3& c) const { return kCameraWidth * 0.5f + c.x / c.z * focal_; }
  float ScreenY(const D3DXVECTOR3& c) const { return kPictureHeight * 0.5f - c.y / c.z * focal_; }

  // The part of the segment in front of the near plane; false when none is.
  bool Clip(D3DXVECTOR3& a, D3DXVECTOR3& b) const {
    if (a.z < kNear && b.z < kNear) return false;
    // The first test leaves at least one end in front, so at most one end moves and the divisor is
    // not zero. From z -1 to z 1 the cut lies at (0.05 + 1) / 2 = 0.525 of the way.
    if (a.z < kNear) a = Lerp(a, b, (kNear - a.z) / (b.z - a.z));
    if (b.z < kNear) b = Lerp(b, a, (kNear - b.z) / (a.z - b.z));
    return true;
  }

  // scene_width 0: a one-pixel line.
  void Line(Canvas& canvas, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, float scene_width,
            const Rgba& c) const {
    D3DXVECTOR3 a = ToCamera(p0);
    D3DXVECTOR3 b = ToCamera(p1);
    if (!Clip(a, b)) return;
    // One width serves the whole segment, taken at the mean depth of the clipped ends. A width of
    // 0.1 at depth 4 with focal length 320 gives 8 pixels.
    const float depth = (a.z + b.z) * 0.5f;
    const float width = scene_width > 0.0f ? scene_width * focal_ / depth : 1.0f;
    canvas.Segment(ScreenX(a), ScreenY(a), ScreenX(b), ScreenY(b), std::min(width, kMostPixels), c);
  }

 private:
  D3DXVECTOR3 eye_;
  D3DXVECTOR3 forward_;
  D3DXVECTOR3 right_{};
  D3DXVECTOR3 up_{};
  float focal_ = 1.0f;
};

void BoxEdges(const Projector& view, Canvas& canvas, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi,
              const Rgba& c) {
  // Corners 0 to 3 go round the low z face and 4 to 7 round the high z face in the same order, so
  // kEdges joins each corner i of the first to i + 4. Reordering the corners breaks that table.
  const D3DXVECTOR3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) view.Line(canvas, v[e[0]], v[e[1]], 0.0f, c);
}

constexpr std::uint8_t kAbsorbingFlag = 0x04;

// Absorbing edges in the color the map and the legend give them; the rest as a faint wire.
void DrawWireframe(Canvas& canvas, const Projector& view, const Scene& scene) {
  for (const Shape& shape : scene.geometry) {
    const Rgba& edge = (shape.surface_flags & kAbsorbingFlag) != 0 ? kAbsorbing : kWire;
    if (shape.kind == ShapeKind::Box) BoxEdges(view, canvas, shape.a, shape.b, edge);
    if (shape.kind == ShapeKind::Quad) {
      // The remainder closes the outline: the last edge runs from corner 3 back to corner 0.
      for (int i = 0; i < 4; ++i) view.Line(canvas, shape.corners[i], shape.corners[(i + 1) % 4], 0.0f, edge);
    }
  }
  for (const Target& t : scene.targets) {
    const D3DXVECTOR3 lo{t.position.x + t.box_min.x, t.position.y + t.box_min.y, t.position.z + t.box_min.z};
    const D3DXVECTOR3 hi{t.position.x + t.box_max.x, t.position.y + t.box_max.y, t.position.z + t.box_max.z};
    BoxEdges(view, canvas, lo, hi, t.reflective ? kMirrorFill : kTargetFill);
  }
}

// A beam runs from start to end; any other kind is a soft disc at start, with width as its
// diameter. Width 0.5, scale 2, focal length 320 and depth 4 give a radius of 40 pixels.
void DrawListEntry(Canvas& canvas, const Projector& view, const host::DrawCall& d) {
  const Rgba color = FromArgb(d.color);
  if (d.kind == host::DrawKind::Beam) {
    view.Line(canvas, d.start, d.end, d.width, color);
    return;
  }
  const D3DXVECTOR3 c = view.ToCamera(d.start);
  if (c.z < kNear) return;
  const float radius = std::min(d.width * 0.5f * d.sprite_scale * view.Focal() / c.z, kMostPixels);
  canvas.Disc(view.ScreenX(c), view.ScreenY(c), radius, color, true);
}

// The target's box on screen; false when a corner lies behind the near plane.
bool ScreenBox(const Projector& view, const Target& t, Box& box) {
  const D3DXVECTOR3 lo = vec3::Add(t.position, t.box_min);
  const D3DXVECTOR3 hi = vec3::Add(t.position, t.box_max);
  // Starts inside out, so the first corner sets all four sides.
  box = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
         std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (int m = 0; m < 8; ++m) {
    // The three bits of m choose low or high on x, y and z: m = 5 is high x, low y, high z.
    const D3DXVECTOR3 c = view.ToCamera({m & 1 ? hi.x : lo.x, m & 2 ? hi.y : lo.y, m & 4 ? hi.z : lo.z});
    if (c.z < kNear) return false;
    const float x = view.ScreenX(c), y = view.ScreenY(c);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
  }
  return true;
}

}  // namespace

std::vector<LabelledTarget> CameraTargetLabels(const Scene& scene, const RunPicture& picture,
                                               const std::vector<TargetState>& targets) {
  const Projector view(scene.camera);
  std::vector<LabelledTarget> out;
  for (std::size_t i = 0; i < scene.targets.size() && i < targets.size(); ++i) {
    Box box{};
    if (!ScreenBox(view, scene.targets[i], box)) continue;
    // The frame's recorded health comes first, and the target's state fills in where the frame has
    // none. Health 30 of 120 gives a share of 0.25; a full health of 0 or less divides by 1
    // instead.
    const std::int32_t health = i < picture.health.size() ? picture.health[i] : targets[i].health;
    const float full = scene.targets[i].health > 0 ? static_cast<float>(scene.targets[i].health) : 1.0f;
    out.push_back({box, TargetLabel(targets[i]), static_cast<float>(health) / full});
  }
  return out;
}

Box CameraArea() {
  // Starts below the title strip, which keeps labels placed within the area off it.
  return {0.0f, kTitleHeight, static_cast<float>(kCameraWidth), static_cast<float>(kPictureHeight)};
}

void DrawCameraView(Canvas& canvas, const Scene& scene, const RunPicture& picture,
                    const std::vector<TargetState>& targets, const std::vector<Box>& keep_clear) {
  const Projector view(scene.camera);
  DrawWireframe(canvas, view, scene);
  for (const host::DrawCall& d : picture.draws) DrawListEntry(canvas, view, d);
  const std::vector<LabelledTarget> labels = CameraTargetLabels(scene, picture, targets);
  DrawTargetLabelBoxes(canvas, labels, LayoutTargetLabels(labels, keep_clear, CameraArea()));
}

}  // namespace sandbox
