#include "picture/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "../../engine/vec3.h"
#include "picture/raster.h"
#include "picture/text.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

constexpr int kViewWidth = 640;
constexpr int kHeight = 480;
constexpr int kTopWidth = 480;
constexpr int kTopHeight = 340;  // the top view; the side view fills the rest of the panel below it
constexpr float kNear = 0.05f;
constexpr float kPi = 3.14159265f;

const Rgba kBackground{0.05f, 0.05f, 0.08f, 1.0f};
const Rgba kWire{0.45f, 0.5f, 0.6f, 0.35f};
const Rgba kReflecting{0.45f, 0.65f, 0.95f, 0.9f};
const Rgba kAbsorbing{0.85f, 0.35f, 0.3f, 0.9f};
const Rgba kTargetFill{0.9f, 0.6f, 0.2f, 0.5f};
const Rgba kMirrorFill{0.4f, 0.8f, 0.9f, 0.5f};
const Rgba kShooter{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kBlast{1.0f, 0.55f, 0.1f, 0.55f};
const Rgba kText{0.92f, 0.92f, 0.95f, 1.0f};
const Rgba kStrip{0.0f, 0.0f, 0.0f, 0.7f};
const Rgba kHead{0.3f, 1.0f, 0.6f, 1.0f};
const Rgba kHealth{0.3f, 0.85f, 0.35f, 0.9f};
const Rgba kHealthLost{0.75f, 0.15f, 0.15f, 0.9f};
constexpr float kTitleHeight = 20.0f;
constexpr float kLabelSize = 12.0f;
// Shots' path colors: blues, greens and violets, apart from the orange of the explosions.
const Rgba kShotColors[] = {{0.35f, 0.65f, 1.0f, 0.7f}, {0.4f, 0.95f, 0.6f, 0.7f},
                            {0.75f, 0.5f, 1.0f, 0.7f},  {0.3f, 0.9f, 0.95f, 0.7f},
                            {0.95f, 0.5f, 0.85f, 0.7f}, {0.65f, 0.85f, 0.3f, 0.7f},
                            {0.55f, 0.6f, 0.95f, 0.7f}, {0.9f, 0.9f, 0.5f, 0.7f}};
constexpr int kTickFrames = 10;  // a tick on each path every this many frames
// Above this many path points the paths are a density map: lines would paint the panel solid.
constexpr std::size_t kDensityPoints = 20'000;
// Above this many explosions each is a faint dot instead of a glow sized by damage.
constexpr std::size_t kFaintExplosions = 2'000;

using vec3::Cross;
using vec3::Dot;
using vec3::Lerp;
using vec3::Sub;

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const float n = vec3::Length(v);
  return n > 0.0f ? D3DXVECTOR3{v.x / n, v.y / n, v.z / n} : D3DXVECTOR3{0, 0, 1};
}

// A pinhole camera looking along the scene camera's direction (left-handed, y up).
class Projector {
 public:
  explicit Projector(const Camera& camera) : eye_(camera.position), forward_(Unit(camera.direction)) {
    const D3DXVECTOR3 up = std::fabs(forward_.y) < 0.99f ? D3DXVECTOR3{0, 1, 0} : D3DXVECTOR3{0, 0, 1};
    right_ = Unit(Cross(up, forward_));
    up_ = Cross(forward_, right_);
    // tan in double: the C libraries' single-precision tan differ in the last bit.
    const double half_fov = camera.fov_degrees * kPi / 360.0f;
    focal_ = (kViewWidth * 0.5f) / static_cast<float>(std::tan(half_fov));
  }

  // Camera-space point: x right, y up, z depth.
  D3DXVECTOR3 ToCamera(const D3DXVECTOR3& p) const {
    const D3DXVECTOR3 d = Sub(p, eye_);
    return {Dot(d, right_), Dot(d, up_), Dot(d, forward_)};
  }
  float Focal() const { return focal_; }
  float ScreenX(const D3DXVECTOR3& c) const { return kViewWidth * 0.5f + c.x / c.z * focal_; }
  float ScreenY(const D3DXVECTOR3& c) const { return kHeight * 0.5f - c.y / c.z * focal_; }

  // The part of the segment in front of the near plane; false when none is.
  bool Clip(D3DXVECTOR3& a, D3DXVECTOR3& b) const {
    if (a.z < kNear && b.z < kNear) return false;
    if (a.z < kNear) a = Lerp(a, b, (kNear - a.z) / (b.z - a.z));
    if (b.z < kNear) b = Lerp(b, a, (kNear - b.z) / (a.z - b.z));
    return true;
  }

  void Line(Canvas& canvas, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, float scene_width,
            const Rgba& c) const {
    D3DXVECTOR3 a = ToCamera(p0);
    D3DXVECTOR3 b = ToCamera(p1);
    if (!Clip(a, b)) return;
    const float depth = (a.z + b.z) * 0.5f;
    const float width = scene_width > 0.0f ? scene_width * focal_ / depth : 1.0f;
    canvas.Segment(ScreenX(a), ScreenY(a), ScreenX(b), ScreenY(b), std::min(width, 64.0f), c);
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
  const D3DXVECTOR3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) view.Line(canvas, v[e[0]], v[e[1]], 0.0f, c);
}

void DrawCameraView(Canvas& canvas, const Scene& scene, const RunPicture& picture) {
  const Projector view(scene.camera);
  for (const Shape& shape : scene.geometry) {
    if (shape.kind == ShapeKind::Box) BoxEdges(view, canvas, shape.a, shape.b, kWire);
    if (shape.kind == ShapeKind::Quad) {
      for (int i = 0; i < 4; ++i)
        view.Line(canvas, shape.corners[i], shape.corners[(i + 1) % 4], 0.0f, kWire);
    }
  }
  for (const Target& t : scene.targets) {
    const D3DXVECTOR3 lo{t.position.x + t.box_min.x, t.position.y + t.box_min.y, t.position.z + t.box_min.z};
    const D3DXVECTOR3 hi{t.position.x + t.box_max.x, t.position.y + t.box_max.y, t.position.z + t.box_max.z};
    BoxEdges(view, canvas, lo, hi, t.reflective ? kMirrorFill : kTargetFill);
  }
  for (const host::DrawCall& d : picture.draws) {
    const Rgba color = FromArgb(d.color);
    if (d.kind == host::DrawKind::Beam) {
      view.Line(canvas, d.start, d.end, d.width, color);
      continue;
    }
    const D3DXVECTOR3 c = view.ToCamera(d.start);
    if (c.z < kNear) continue;
    const float radius = std::min(d.width * 0.5f * d.sprite_scale * view.Focal() / c.z, 64.0f);
    canvas.Disc(view.ScreenX(c), view.ScreenY(c), radius, color, true);
  }
}

// Maps a plane of the scene (x/z from above, x/y from the side) into a part of the right-hand
// panel, keeping the aspect.
class TopView {
 public:
  TopView(float top, float height) : top_(top), height_(height) {}

  void Include(float x, float z) {
    lo_x_ = std::min(lo_x_, x);
    hi_x_ = std::max(hi_x_, x);
    lo_z_ = std::min(lo_z_, z);
    hi_z_ = std::max(hi_z_, z);
  }
  void Include(const D3DXVECTOR3& p) {
    if (std::isfinite(p.x) && std::isfinite(p.z)) Include(p.x, p.z);
  }
  void Fit() {
    if (!(lo_x_ <= hi_x_)) lo_x_ = hi_x_ = lo_z_ = hi_z_ = 0.0f;
    const float across = std::max(hi_x_ - lo_x_, 1.0f) * 1.1f;
    const float up = std::max(hi_z_ - lo_z_, 1.0f) * 1.1f;
    scale_ = std::min((kTopWidth - 8) / across, (height_ - 8) / up);
    mid_x_ = (lo_x_ + hi_x_) * 0.5f;
    mid_z_ = (lo_z_ + hi_z_) * 0.5f;
  }
  float X(float x) const { return kViewWidth + kTopWidth * 0.5f + (x - mid_x_) * scale_; }
  float Y(float z) const { return top_ + height_ * 0.5f - (z - mid_z_) * scale_; }
  float Scale() const { return scale_; }
  float Left() const { return mid_x_ - kTopWidth * 0.5f / scale_; }
  float Right() const { return mid_x_ + kTopWidth * 0.5f / scale_; }
  float Bottom() const { return mid_z_ - height_ * 0.5f / scale_; }
  float Top() const { return mid_z_ + height_ * 0.5f / scale_; }
  // The panel part in pixels.
  bool Contains(float x, float y) const {
    return x >= kViewWidth && x < kViewWidth + kTopWidth && y >= top_ && y < top_ + height_;
  }

 private:
  float lo_x_ = std::numeric_limits<float>::max();
  float hi_x_ = std::numeric_limits<float>::lowest();
  float lo_z_ = std::numeric_limits<float>::max();
  float hi_z_ = std::numeric_limits<float>::lowest();
  float scale_ = 1.0f;
  float mid_x_ = 0.0f;
  float mid_z_ = 0.0f;
  float top_;
  float height_;
};

void Outline(Canvas& canvas, const TopView& top, float x0, float z0, float x1, float z1, const Rgba& c) {
  canvas.Segment(top.X(x0), top.Y(z0), top.X(x1), top.Y(z0), 1.5f, c);
  canvas.Segment(top.X(x1), top.Y(z0), top.X(x1), top.Y(z1), 1.5f, c);
  canvas.Segment(top.X(x1), top.Y(z1), top.X(x0), top.Y(z1), 1.5f, c);
  canvas.Segment(top.X(x0), top.Y(z1), top.X(x0), top.Y(z0), 1.5f, c);
}

// The line where a vertical plane meets the panel, if the plane is vertical.
void PlaneLine(Canvas& canvas, const TopView& top, const Shape& plane, const Rgba& c) {
  const D3DXVECTOR3 n = Unit(plane.a);
  if (std::fabs(n.y) > 0.01f) return;  // floors and ceilings are the panel itself
  const float length = std::sqrt(Dot(plane.a, plane.a));
  const float d = plane.offset / length;
  const D3DXVECTOR3 point{n.x * d, 0, n.z * d};
  const float reach = (top.Right() - top.Left()) + (top.Top() - top.Bottom());
  const D3DXVECTOR3 along{-n.z, 0, n.x};
  canvas.Segment(top.X(point.x - along.x * reach), top.Y(point.z - along.z * reach),
                 top.X(point.x + along.x * reach), top.Y(point.z + along.z * reach), 1.5f, c);
}

// A length near a fifth of the panel: 1, 2 or 5 times a power of ten scene units.
float ScaleBarLength(float units_per_panel) {
  const float rough = units_per_panel / 5.0f;
  // log10 and pow in double, like tan above: the C libraries' float versions differ.
  const float power = static_cast<float>(std::pow(10.0, std::floor(std::log10(static_cast<double>(rough)))));
  for (const float step : {1.0f, 2.0f, 5.0f}) {
    if (step * power >= rough * 0.6f) return step * power;
  }
  return 10.0f * power;
}

std::string Figure(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

void DrawScaleBar(Canvas& canvas, const TopView& top) {
  const float length = ScaleBarLength(top.Right() - top.Left());
  const float right = kViewWidth + kTopWidth - 12.0f;
  const float left = right - length * top.Scale();
  const float y = kTopHeight - 14.0f;
  canvas.Segment(left, y, right, y, 2.0f, kText);
  canvas.Segment(left, y - 4, left, y + 4, 1.5f, kText);
  canvas.Segment(right, y - 4, right, y + 4, 1.5f, kText);
  const std::string text = Figure(length) + " units";
  DrawText(canvas, (left + right - TextWidth(text, kLabelSize)) * 0.5f, y - 18.0f, text, kLabelSize, kText);
}

void LegendLine(Canvas& canvas, float x, float& y, const Rgba& c, const char* text) {
  canvas.Segment(x, y + 7, x + 16, y + 7, 2.0f, c);
  DrawText(canvas, x + 22, y, text, kLabelSize, kText);
  y += 15.0f;
}

void LegendDot(Canvas& canvas, float x, float& y, const Rgba& c, bool soft, const char* text) {
  canvas.Disc(x + 8, y + 7, soft ? 5.0f : 3.0f, c, soft);
  DrawText(canvas, x + 22, y, text, kLabelSize, kText);
  y += 15.0f;
}

void DrawLegend(Canvas& canvas) {
  const float x = 10.0f;  // bottom left of the camera view
  float y = kHeight - 98.0f;
  canvas.FillRect(x - 4, y - 4, x + 166, kHeight - 4, kStrip);
  LegendLine(canvas, x, y, kReflecting, "reflecting edge");
  LegendLine(canvas, x, y, kAbsorbing, "absorbing edge");
  LegendLine(canvas, x, y, kShotColors[0], "beam path, by shot");
  LegendDot(canvas, x, y, kBlast, true, "explosion, by damage");
  LegendDot(canvas, x, y, kHead, false, "beam alive at end");
  LegendDot(canvas, x, y, kShooter, false, "shooter");
}

// A path in its shot's color, with a dot every kTickFrames frames so speed shows.
void DrawPath(Canvas& canvas, const TopView& top, const std::vector<D3DXVECTOR3>& points, const Rgba& c,
              bool ticks) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    canvas.Segment(top.X(points[i - 1].x), top.Y(points[i - 1].z), top.X(points[i].x), top.Y(points[i].z),
                   1.2f, c);
    if (ticks && i % kTickFrames == 0) {
      canvas.Disc(top.X(points[i].x), top.Y(points[i].z), 1.8f, Rgba{c.r, c.g, c.b, 1.0f}, false);
    }
  }
}

// Heat ramp from dark blue through cyan and yellow to white, t from 0 to 1.
Rgba Heat(float t) {
  const float r = std::clamp(t * 3.0f - 1.0f, 0.0f, 1.0f);
  const float g = std::clamp(t * 3.0f - 0.5f, 0.0f, 1.0f);
  const float b = std::clamp(0.4f + t * 1.5f, 0.0f, 1.0f) * (t > 0.8f ? 1.0f : 1.0f - r * 0.6f);
  return {r, g, b, std::clamp(0.35f + t, 0.0f, 0.95f)};
}

// How often beams passed each pixel of a view, on a logarithmic heat ramp; side: x/y, else x/z.
void DrawDensity(Canvas& canvas, const TopView& view, const RunPicture& picture, int top, int height,
                 bool side) {
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(kTopWidth) * height, 0);
  std::uint32_t most = 0;
  for (const auto& [id, points] : picture.paths) {
    for (const D3DXVECTOR3& p : points) {
      const float x = view.X(p.x) - kViewWidth;
      const float y = view.Y(side ? p.y : p.z) - top;
      if (!(x >= 0.0f && x < kTopWidth && y >= 0.0f && y < height)) continue;
      std::uint32_t& count = counts[static_cast<std::size_t>(y) * kTopWidth + static_cast<std::size_t>(x)];
      most = std::max(most, ++count);
    }
  }
  const double scale = 1.0 / std::log(1.0 + static_cast<double>(std::max(most, 1u)));  // log in double
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kTopWidth; ++x) {
      const std::uint32_t count = counts[static_cast<std::size_t>(y) * kTopWidth + x];
      if (count == 0) continue;
      canvas.Blend(kViewWidth + x, top + y,
                   Heat(static_cast<float>(std::log(1.0 + static_cast<double>(count)) * scale)));
    }
  }
}

std::size_t PathPoints(const RunPicture& picture) {
  std::size_t points = 0;
  for (const auto& [id, path] : picture.paths) points += path.size();
  return points;
}

// An arrow on the panel's edge where a path leaves the framing, pointing the way it went.
void DrawExitArrows(Canvas& canvas, const TopView& top, const std::vector<D3DXVECTOR3>& points,
                    const Rgba& c) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float x0 = top.X(points[i - 1].x), y0 = top.Y(points[i - 1].z);
    const float x1 = top.X(points[i].x), y1 = top.Y(points[i].z);
    if (!top.Contains(x0, y0) || top.Contains(x1, y1) || !std::isfinite(x1) || !std::isfinite(y1)) continue;
    // Walk back from the outside point to the edge in halvings: a few pixels is close enough.
    float tx = x1, ty = y1;
    for (int step = 0; step < 20; ++step) {
      const float mx = (x0 + tx) * 0.5f, my = (y0 + ty) * 0.5f;
      if (top.Contains(mx, my)) break;
      tx = mx;
      ty = my;
    }
    const float length =
        static_cast<float>(std::hypot(static_cast<double>(x1 - x0), static_cast<double>(y1 - y0)));
    if (!(length > 0.0f)) continue;
    const float dx = (x1 - x0) / length, dy = (y1 - y0) / length;
    const float ex = std::clamp(tx, kViewWidth + 2.0f, kViewWidth + kTopWidth - 2.0f);
    const float ey = std::clamp(ty, 2.0f, kTopHeight - 2.0f);
    const Rgba solid{c.r, c.g, c.b, 1.0f};
    canvas.Segment(ex, ey, ex - dx * 9 - dy * 5, ey - dy * 9 + dx * 5, 2.0f, solid);
    canvas.Segment(ex, ey, ex - dx * 9 + dy * 5, ey - dy * 9 - dx * 5, 2.0f, solid);
    return;  // one arrow a path: it leaves once
  }
}

void DrawTargetLabels(Canvas& canvas, const TopView& top, const Scene& scene, const PictureLabels& labels) {
  for (std::size_t i = 0; i < scene.targets.size() && i < labels.targets.size(); ++i) {
    const Target& target = scene.targets[i];
    const TargetState& state = labels.targets[i];
    const float x = top.X(target.position.x);
    const float y = top.Y(target.position.z + target.box_max.z) - 6.0f;
    const std::string name = TargetLabel(state);
    DrawText(canvas, x - TextWidth(name, kLabelSize) * 0.5f, y - 22.0f, name, kLabelSize, kText);
    const float full = target.health > 0 ? static_cast<float>(target.health) : 1.0f;
    const float share = std::clamp(static_cast<float>(state.health) / full, 0.0f, 1.0f);
    canvas.FillRect(x - 16, y - 6, x + 16, y - 2, kHealthLost);
    canvas.FillRect(x - 16, y - 6, x - 16 + 32 * share, y - 2, kHealth);
  }
}

// A shape of the geometry in a view: from above (x/z) or from the side (x/y).
void DrawShape(Canvas& canvas, const TopView& view, const Shape& s, bool side) {
  const Rgba& edge = (s.surface_flags & 0x04) != 0 ? kAbsorbing : kReflecting;
  const auto v = [side](const D3DXVECTOR3& p) { return side ? p.y : p.z; };
  if (s.kind == ShapeKind::Box) {
    canvas.FillRect(view.X(s.a.x), view.Y(v(s.a)), view.X(s.b.x), view.Y(v(s.b)),
                    Rgba{0.2f, 0.2f, 0.25f, 0.6f});
    Outline(canvas, view, s.a.x, v(s.a), s.b.x, v(s.b), edge);
  } else if (s.kind == ShapeKind::Quad) {
    for (int i = 0; i < 4; ++i) {
      const D3DXVECTOR3& a = s.corners[i];
      const D3DXVECTOR3& b = s.corners[(i + 1) % 4];
      canvas.Segment(view.X(a.x), view.Y(v(a)), view.X(b.x), view.Y(v(b)), 2.0f, edge);
    }
  } else if (!side) {
    PlaneLine(canvas, view, s, edge);
  } else if (const D3DXVECTOR3 n = Unit(s.a); std::fabs(n.y) > 0.99f) {  // a floor or a ceiling
    const float height = s.offset / std::sqrt(Dot(s.a, s.a)) / n.y;
    canvas.Segment(kViewWidth, view.Y(height), kViewWidth + kTopWidth, view.Y(height), 1.5f, edge);
  }
}

// The color of the shot a beam descends from; beams of no known shot take the first.
const Rgba& ShotColor(const RunPicture& picture, std::uint32_t beam_id) {
  const auto shot = picture.shot_of.find(beam_id);
  const std::size_t index = shot == picture.shot_of.end() ? 0 : static_cast<std::size_t>(shot->second);
  return kShotColors[index % std::size(kShotColors)];
}

void DrawTopView(Canvas& canvas, const Scene& scene, const RunPicture& picture, std::uint32_t path_color,
                 const PictureLabels* labels) {
  TopView top(0.0f, kTopHeight);
  for (const Shape& s : scene.geometry) {
    if (s.kind == ShapeKind::Box) {
      top.Include(s.a);
      top.Include(s.b);
    } else if (s.kind == ShapeKind::Quad) {
      for (const D3DXVECTOR3& p : s.corners) top.Include(p);
    }
  }
  for (const Target& t : scene.targets) top.Include(t.position);
  for (const Shooter& s : scene.shooters) top.Include(s.position);
  top.Fit();  // the scene's own extent: two runs of one scene share their framing

  canvas.FillRect(kViewWidth, 0, kViewWidth + 1, kHeight, Rgba{0.3f, 0.3f, 0.35f, 1.0f});
  for (const Shape& s : scene.geometry) DrawShape(canvas, top, s, false);
  for (const Target& t : scene.targets) {
    const float x0 = t.position.x + t.box_min.x;
    const float x1 = t.position.x + t.box_max.x;
    const float z0 = t.position.z + t.box_min.z;
    const float z1 = t.position.z + t.box_max.z;
    canvas.FillRect(top.X(x0), top.Y(z0), top.X(x1), top.Y(z1), t.reflective ? kMirrorFill : kTargetFill);
  }
  Rgba path = FromArgb(path_color);
  path.a = 0.6f;
  const bool density = labels != nullptr && PathPoints(picture) > kDensityPoints;
  if (density) DrawDensity(canvas, top, picture, 0, kTopHeight, false);
  for (const auto& [id, points] : picture.paths) {
    if (density) break;
    if (labels == nullptr) {
      DrawPath(canvas, top, points, path, false);
      continue;
    }
    const Rgba& color = ShotColor(picture, id);
    DrawPath(canvas, top, points, color, true);
    DrawExitArrows(canvas, top, points, color);
  }
  const bool faint = labels != nullptr && picture.explosions.size() > kFaintExplosions;
  for (const ExplosionMark& e : picture.explosions) {
    if (faint) {
      const float x = top.X(e.point.x);
      const float y = top.Y(e.point.z);
      if (top.Contains(x, y)) {
        canvas.Blend(static_cast<int>(x), static_cast<int>(y), kBlast, 0.5f);
      }
      continue;
    }
    const float radius = 2.0f + std::log2(1.0f + static_cast<float>(std::max(e.damage, 0)));
    canvas.Disc(top.X(e.point.x), top.Y(e.point.z), radius, kBlast, true);
  }
  for (const Shooter& s : scene.shooters)
    canvas.Disc(top.X(s.position.x), top.Y(s.position.z), 3.0f, kShooter, false);
  if (labels == nullptr) return;
  for (const D3DXVECTOR3& head : labels->live_heads) {
    canvas.Disc(top.X(head.x), top.Y(head.z), 4.0f, kHead, false);
    canvas.Disc(top.X(head.x), top.Y(head.z), 2.0f, kBackground, false);
  }
  DrawTargetLabels(canvas, top, scene, *labels);
  DrawScaleBar(canvas, top);
}

// The scene from the side (x across, y up) below the top view: boxes, quads, floors and ceilings,
// targets, shooters, paths and explosions.
void DrawSideView(Canvas& canvas, const Scene& scene, const RunPicture& picture) {
  TopView side(kTopHeight, kHeight - kTopHeight);
  const auto include = [&side](const D3DXVECTOR3& p) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) side.Include(p.x, p.y);
  };
  for (const Shape& s : scene.geometry) {
    if (s.kind == ShapeKind::Box) {
      include(s.a);
      include(s.b);
    } else if (s.kind == ShapeKind::Quad) {
      for (const D3DXVECTOR3& p : s.corners) include(p);
    }
  }
  for (const Target& t : scene.targets) {
    include({t.position.x + t.box_min.x, t.position.y + t.box_min.y, 0});
    include({t.position.x + t.box_max.x, t.position.y + t.box_max.y, 0});
  }
  for (const Shooter& s : scene.shooters) include(s.position);
  side.Fit();
  canvas.FillRect(kViewWidth, kTopHeight, kViewWidth + kTopWidth, kTopHeight + 1,
                  Rgba{0.3f, 0.3f, 0.35f, 1.0f});
  for (const Shape& s : scene.geometry) DrawShape(canvas, side, s, true);
  for (const Target& t : scene.targets) {
    canvas.FillRect(side.X(t.position.x + t.box_min.x), side.Y(t.position.y + t.box_min.y),
                    side.X(t.position.x + t.box_max.x), side.Y(t.position.y + t.box_max.y),
                    t.reflective ? kMirrorFill : kTargetFill);
  }
  const bool density = PathPoints(picture) > kDensityPoints;
  if (density) DrawDensity(canvas, side, picture, kTopHeight, kHeight - kTopHeight, true);
  for (const auto& [id, points] : picture.paths) {
    if (density) break;
    const Rgba& c = ShotColor(picture, id);
    for (std::size_t i = 1; i < points.size(); ++i) {
      canvas.Segment(side.X(points[i - 1].x), side.Y(points[i - 1].y), side.X(points[i].x),
                     side.Y(points[i].y), 1.0f, c);
    }
  }
  const bool faint = picture.explosions.size() > kFaintExplosions;
  for (const ExplosionMark& e : picture.explosions) {
    const float x = side.X(e.point.x);
    const float y = side.Y(e.point.y);
    if (!faint) {
      canvas.Disc(x, y, 2.5f, kBlast, true);
    } else if (side.Contains(x, y)) {
      canvas.Blend(static_cast<int>(x), static_cast<int>(y), kBlast, 0.5f);
    }
  }
  for (const Shooter& s : scene.shooters)
    canvas.Disc(side.X(s.position.x), side.Y(s.position.y), 3.0f, kShooter, false);
  DrawText(canvas, kViewWidth + 6.0f, kTopHeight + 4.0f, "side view (x across, y up)", kLabelSize, kText);
}

void DrawTitle(Canvas& canvas, const PictureLabels& labels, int picture_frame) {
  canvas.FillRect(0, 0, kViewWidth + kTopWidth, kTitleHeight, kStrip);
  std::string title = labels.scene + "  |  " + labels.module + "  |  seed " + std::to_string(labels.seed);
  if (picture_frame >= 0) title += "  |  camera frame " + std::to_string(picture_frame);
  title += "  |  " + std::to_string(labels.frames_run) + " frames, " +
           Figure(labels.time_per_frame * static_cast<float>(labels.frames_run)) + " s";
  DrawText(canvas, 6.0f, 3.0f, title, kLabelSize, kText);
}

void DrawPicture(Canvas& canvas, int left, const Scene& scene, const RunPicture& picture,
                 std::uint32_t path_color, const PictureLabels* labels = nullptr) {
  canvas.SetOrigin(left);
  canvas.SetClip(left, left + kViewWidth);
  DrawCameraView(canvas, scene, picture);
  canvas.SetClip(left + kViewWidth, left + kViewWidth + kTopWidth);
  DrawTopView(canvas, scene, picture, path_color, labels);
  if (labels == nullptr) return;
  DrawSideView(canvas, scene, picture);
  canvas.SetClip(left, left + kViewWidth + kTopWidth);
  DrawLegend(canvas);
  DrawTitle(canvas, *labels, picture.frame);
}

}  // namespace

bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  std::uint32_t path_color, std::string& error) {
  Canvas canvas(kViewWidth + kTopWidth, kHeight, kBackground);
  DrawPicture(canvas, 0, scene, picture, path_color);
  return canvas.WritePng(path, error);
}

bool WritePicture(const std::string& path, const Scene& scene, const RunPicture& picture,
                  const PictureLabels& labels, std::string& error) {
  Canvas canvas(kViewWidth + kTopWidth, kHeight, kBackground);
  DrawPicture(canvas, 0, scene, picture, 0, &labels);
  return canvas.WritePng(path, error);
}

bool WriteComparePicture(const std::string& path, const Scene& scene, const RunPicture& a,
                         const PictureLabels& a_labels, const RunPicture& b, const PictureLabels& b_labels,
                         std::string& error) {
  constexpr int kWidth = kViewWidth + kTopWidth;
  Canvas canvas(2 * kWidth, kHeight, kBackground);
  DrawPicture(canvas, 0, scene, a, 0, &a_labels);
  DrawPicture(canvas, kWidth, scene, b, 0, &b_labels);
  canvas.SetOrigin(0);
  canvas.SetClip(0, 2 * kWidth);
  canvas.FillRect(kWidth - 1, 0, kWidth + 2, kHeight, Rgba{0.8f, 0.8f, 0.85f, 1.0f});
  return canvas.WritePng(path, error);
}

}  // namespace sandbox
