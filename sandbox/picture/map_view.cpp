/*
 * Fits a scene into one part of the panel and paints the run over it. The MapView constructor
 * grows an extent point by point, then Fit turns it into one scale and a midpoint, which the
 * conversions to pixels rest on; nothing changes them afterwards. DrawMapView first gathers the
 * firing numbers and the killing shots in a ShotStory, then paints from back to front: geometry,
 * targets, paths, explosions, shooters, origins, kills and caption. Later layers cover earlier
 * ones, so the order of those calls is part of the result.
 */
#include "picture/map_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

#include "../../engine/vec3.h"
#include "picture/density_map.h"
#include "picture/direction.h"
#include "picture/palette.h"
#include "picture/text.h"
#include "run/shot_tally.h"

namespace sandbox {

float Coordinate(const D3DXVECTOR3& p, Axis axis) {
  switch (axis) {
    case Axis::X:
      return p.x;
    case Axis::Y:
      return p.y;
    case Axis::Z:
      break;
  }
  return p.z;
}

// Grows by one pixel for each doubling of damage plus one, so heavy hits don't swamp the map:
// damage 0 gives 2 pixels, 255 gives 10. Negative damage counts as 0.
float BlastRadius(std::int32_t damage) {
  return 2.0f + std::log2(1.0f + static_cast<float>(std::max(damage, 0)));
}

// Planes have no end and so add nothing to the extent. Beam paths are left out too, which is why a
// path can run off the view and need an exit arrow.
MapView::MapView(const MapViewLayout& layout, const Scene& scene) : layout_(layout) {
  for (const Shape& s : scene.geometry) {
    if (s.kind == ShapeKind::Box) {
      Include(s.a);
      Include(s.b);
    } else if (s.kind == ShapeKind::Quad) {
      for (const D3DXVECTOR3& p : s.corners) Include(p);
    }
  }
  for (const Target& t : scene.targets) {
    if (!layout_.frames_target_boxes) {
      Include(t.position);
      continue;
    }
    Include(vec3::Add(t.position, t.box_min));
    Include(vec3::Add(t.position, t.box_max));
  }
  for (const Shooter& s : scene.shooters) Include(s.position);
  Fit();
}

void MapView::Include(const D3DXVECTOR3& p) {
  const float across = Across(p);
  const float up = Up(p);
  // One infinite coordinate would stretch the extent without limit and shrink the scale to zero,
  // so such a point is dropped whole.
  if (!std::isfinite(across) || !std::isfinite(up)) return;
  lo_across_ = std::min(lo_across_, across);
  hi_across_ = std::max(hi_across_, across);
  lo_up_ = std::min(lo_up_, up);
  hi_up_ = std::max(hi_up_, up);
}

void MapView::Fit() {
  // With no point included the lows still lie above the highs; the framing then centers on zero.
  // Include moves both axes together, so testing one is enough.
  if (!(lo_across_ <= hi_across_)) lo_across_ = hi_across_ = lo_up_ = hi_up_ = 0.0f;
  // An extent of at least one unit keeps the divisions below from zero when all points coincide.
  // The factor adds a margin of 5% on each side: 200 units are framed as 220.
  const float across = std::max(hi_across_ - lo_across_, 1.0f) * 1.1f;
  const float up = std::max(hi_up_ - lo_up_, 1.0f) * 1.1f;
  // The tighter axis sets the scale for both, which keeps the aspect; the other axis is left with
  // spare room.
  scale_ = std::min((kPanelWidth - 8) / across, (layout_.height - 8) / up);
  mid_across_ = (lo_across_ + hi_across_) * 0.5f;
  mid_up_ = (lo_up_ + hi_up_) * 0.5f;
}

// Comes to the panel's width over the scale, so it includes the margins and any spare room, not
// just the scene's extent.
float MapView::UnitsAcross() const {
  return (mid_across_ + kPanelWidth * 0.5f / scale_) - (mid_across_ - kPanelWidth * 0.5f / scale_);
}

float MapView::UnitsUp() const {
  return (mid_up_ + layout_.height * 0.5f / scale_) - (mid_up_ - layout_.height * 0.5f / scale_);
}

// The right and bottom edges are excluded, so the row where the top view ends belongs to the side
// view alone. A NaN coordinate fails the comparisons and counts as outside.
bool MapView::Contains(Pixel p) const {
  return p.x >= kCameraWidth && p.x < kCameraWidth + kPanelWidth && p.y >= layout_.top &&
         p.y < layout_.top + layout_.height;
}

namespace {

constexpr std::uint8_t kAbsorbingFlag = 0x04;

// The remaining axis, the one the view looks along.
Axis Depth(const MapViewLayout& layout) {
  // Two axes at most are ruled out, so the loop finds one: across X and up Z leave Y.
  for (const Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
    if (axis != layout.across && axis != layout.up) return axis;
  }
  return Axis::Z;
}

void Outline(Canvas& canvas, Pixel a, Pixel b, const Rgba& c) {
  canvas.Segment(a.x, a.y, b.x, a.y, 1.5f, c);
  canvas.Segment(b.x, a.y, b.x, b.y, 1.5f, c);
  canvas.Segment(b.x, b.y, a.x, b.y, 1.5f, c);
  canvas.Segment(a.x, b.y, a.x, a.y, 1.5f, c);
}

// The line where a plane holding the depth axis meets the panel; planes across the depth axis
// (the top view's floors and ceilings) are the panel itself.
void PlaneHoldingDepth(Canvas& canvas, const MapView& view, const Shape& plane, const Rgba& c) {
  const D3DXVECTOR3 n = Unit(plane.a);
  // A normal with a noticeable part along the depth axis belongs to a plane that would not show as
  // a single line.
  if (std::fabs(Coordinate(n, Depth(view.Layout()))) > 0.01f) return;
  const float length = std::sqrt(vec3::Dot(plane.a, plane.a));
  // The normal in plane.a need not have unit length, so the offset is divided by its length:
  // normal (2, 0, 0) with offset 10 is the plane x = 5.
  const float d = plane.offset / length;
  const float across = view.Across(n) * d;
  const float up = view.Up(n) * d;
  // Measured both ways from the plane's point nearest the scene's origin. When that point is in
  // view, width plus height exceeds the diagonal, so the line crosses the whole view.
  const float reach = view.UnitsAcross() + view.UnitsUp();
  // The normal turned by a quarter gives the direction of the line.
  const float along_across = -view.Up(n);
  const float along_up = view.Across(n);
  canvas.Segment(view.X(across - along_across * reach), view.Y(up - along_up * reach),
                 view.X(across + along_across * reach), view.Y(up + along_up * reach), 1.5f, c);
}

// A floor or a ceiling as a level line across the view.
void LevelPlane(Canvas& canvas, const MapView& view, const Shape& plane, const Rgba& c) {
  const D3DXVECTOR3 n = Unit(plane.a);
  const float n_up = view.Up(n);
  // Lets through planes tilted by up to about eight degrees, drawn as if level; the negated test
  // also turns away a NaN.
  if (!(std::fabs(n_up) > 0.99f)) return;
  // Dividing by the normal's up part makes its sign cancel: a ceiling with normal (0, -1, 0) and
  // offset -30 lies at height 30.
  const float height = plane.offset / std::sqrt(vec3::Dot(plane.a, plane.a)) / n_up;
  canvas.Segment(kCameraWidth, view.Y(height), kCameraWidth + kPanelWidth, view.Y(height), 1.5f, c);
}

void DrawShape(Canvas& canvas, const MapView& view, const Shape& s) {
  const Rgba& edge = (s.surface_flags & kAbsorbingFlag) != 0 ? kAbsorbing : kReflecting;
  if (s.kind == ShapeKind::Box) {
    const Pixel a = view.At(s.a);
    const Pixel b = view.At(s.b);
    canvas.FillRect(a.x, a.y, b.x, b.y, kBoxFill);
    Outline(canvas, a, b, edge);
  } else if (s.kind == ShapeKind::Quad) {
    // The remainder closes the outline, joining corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) {
      const Pixel a = view.At(s.corners[i]);
      const Pixel b = view.At(s.corners[(i + 1) % 4]);
      canvas.Segment(a.x, a.y, b.x, b.y, 2.0f, edge);
    }
  } else if (view.Layout().planes == PlaneLines::HoldingDepth) {
    PlaneHoldingDepth(canvas, view, s, edge);
  } else {
    LevelPlane(canvas, view, s, edge);
  }
}

void DrawTargets(Canvas& canvas, const MapView& view, const Scene& scene) {
  for (const Target& t : scene.targets) {
    const Pixel lo = view.At(vec3::Add(t.position, t.box_min));
    const Pixel hi = view.At(vec3::Add(t.position, t.box_max));
    canvas.FillRect(lo.x, lo.y, hi.x, hi.y, t.reflective ? kMirrorFill : kTargetFill);
  }
}

// What DrawPaths needs of the shots: each scene shot's firing number and which shots killed.
struct ShotStory {
  // Indexed by the shot's place in the scene, unlike the list below.
  std::vector<int> numbers;
  std::vector<bool> killing;  // by firing number
};

// Number 0, a beam with no known shot, and numbers past the list's end count as not killing.
bool Killing(const ShotStory& story, int number) {
  return number > 0 && static_cast<std::size_t>(number) < story.killing.size() &&
         story.killing[static_cast<std::size_t>(number)];
}

// A path in its shot's color; marked, with a dot every kTickFrames frames so speed shows.
void DrawPath(Canvas& canvas, const MapView& view, const std::vector<D3DXVECTOR3>& points, const Rgba& c,
              float width) {
  const bool ticks = view.Layout().marks_paths;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Pixel a = view.At(points[i - 1]);
    const Pixel b = view.At(points[i]);
    canvas.Segment(a.x, a.y, b.x, b.y, width, c);
    // The dot is drawn at full alpha so it stands out from a translucent path.
    if (ticks && i % kTickFrames == 0) canvas.Disc(b.x, b.y, 1.8f, Rgba{c.r, c.g, c.b, 1.0f}, false);
  }
}

// An arrow on the view's edge where a path leaves the framing, pointing the way it went.
void DrawExitArrow(Canvas& canvas, const MapView& view, const std::vector<D3DXVECTOR3>& points,
                   const Rgba& c) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Pixel from = view.At(points[i - 1]);
    const Pixel to = view.At(points[i]);
    // Looks for the first step from inside to outside. An endpoint that isn't finite also counts
    // as outside, but gives the arrow no direction, so it is passed over.
    if (!view.Contains(from) || view.Contains(to) || !std::isfinite(to.x) || !std::isfinite(to.y)) continue;
    // Walk back from the outside point to the edge in halvings: a few pixels is close enough.
    Pixel tip = to;
    // The tip stays outside the view and halves its distance to the inside point until the next
    // halving would enter. With the edge 150 pixels away and the end at 800, it goes 400, 200,
    // then stops since 100 is inside.
    for (int step = 0; step < 20; ++step) {
      const Pixel mid{(from.x + tip.x) * 0.5f, (from.y + tip.y) * 0.5f};
      if (view.Contains(mid)) break;
      tip = mid;
    }
    const float length = static_cast<float>(
        std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y)));
    if (!(length > 0.0f)) continue;
    const float dx = (to.x - from.x) / length, dy = (to.y - from.y) / length;
    // Brings the tip two pixels inside the edge, so the arrow's point lies in the view.
    const float ex = std::clamp(tip.x, kCameraWidth + 2.0f, kCameraWidth + kPanelWidth - 2.0f);
    const float ey =
        std::clamp(tip.y, view.Layout().top + 2.0f, view.Layout().top + view.Layout().height - 2.0f);
    const Rgba solid{c.r, c.g, c.b, 1.0f};
    // Each barb runs 9 pixels back along the path and 5 to one side.
    canvas.Segment(ex, ey, ex - dx * 9 - dy * 5, ey - dy * 9 + dx * 5, 2.0f, solid);
    canvas.Segment(ex, ey, ex - dx * 9 + dy * 5, ey - dy * 9 - dx * 5, 2.0f, solid);
    return;  // one arrow a path: it leaves once
  }
}

// Every path in its shot's color, the killing shots' last, wider and solid, so they lie on top.
void DrawPaths(Canvas& canvas, const MapView& view, const RunPicture& picture, const DensityCounts* density,
               std::uint32_t density_most, const ShotStory& story) {
  // The density map replaces the lines altogether: ticks, exit arrows and the emphasis on killing
  // shots don't appear with it.
  if (NeedsDensityMap(picture)) {
    if (density != nullptr) {
      DrawDensityMap(canvas, view, *density, density_most);
    } else {
      DrawDensityMap(canvas, view, picture);
    }
    return;
  }
  // Two passes over the same paths, the first skipping killing shots and the second drawing
  // nothing else.
  for (const bool killing : {false, true}) {
    for (const auto& [id, points] : picture.paths) {
      const int number = ShotNumberOf(picture, story.numbers, id);
      if (Killing(story, number) != killing) continue;
      const Rgba& shot = ShotColor(number);
      const Rgba color = killing ? Rgba{shot.r, shot.g, shot.b, 1.0f} : shot;
      DrawPath(canvas, view, points, color,
               killing ? view.Layout().path_width + 1.0f : view.Layout().path_width);
      if (view.Layout().marks_paths) DrawExitArrow(canvas, view, points, color);
    }
  }
}

// A square in the shot's color at its muzzle, shots from one point side by side in firing order;
// past the palette's colors, with its number above it.
void DrawOrigins(Canvas& canvas, const MapView& view, const Scene& scene, const RunPicture& picture,
                 const ShotStory& story) {
  const bool numbered = story.numbers.size() > static_cast<std::size_t>(kDistinctShots);
  std::vector<std::pair<int, Pixel>> marks;  // by firing number
  for (const auto& [shot, point] : ShotOrigins(scene, picture)) {
    const Pixel at = view.At(point);
    if (view.Contains(at)) marks.emplace_back(shot < story.numbers.size() ? story.numbers[shot] : 0, at);
  }
  // Marks arrive in scene order; sorting by firing number makes squares that share a point line up
  // in the order fired.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<Pixel, int>> points;  // each point marked, with its marks so far
  for (const auto& mark : marks) {
    const int number = mark.first;
    const Pixel& at = mark.second;  // a name of its own: a lambda may not capture a binding
    const auto same = std::find_if(points.begin(), points.end(), [&at](const auto& p) {
      return std::fabs(p.first.x - at.x) < 1.0f && std::fabs(p.first.y - at.y) < 1.0f;
    });
    // Takes the count before raising it, so three shots from one muzzle sit 0, 6 and 12 pixels to
    // the right. The iterator must not be used after the emplace_back below, which may move the
    // list's storage.
    const int beside = same == points.end() ? 0 : same->second++;
    if (same == points.end()) points.emplace_back(at, 1);
    // Raised 7 pixels so the square and its border clear a shooter's dot of radius 3 at the same
    // point.
    const float x = at.x + 6.0f * static_cast<float>(beside), y = at.y - 7.0f;
    const Rgba& c = ShotColor(number);
    canvas.FillRect(x - 3, y - 3, x + 3, y + 3, kBackground);
    canvas.FillRect(x - 2, y - 2, x + 2, y + 2, Rgba{c.r, c.g, c.b, 1.0f});
    if (numbered)
      DrawText(canvas, x - 3, y - 16, std::to_string(number), kLabelSize, Rgba{c.r, c.g, c.b, 1.0f});
  }
}

// A cross over each target killed.
void DrawKills(Canvas& canvas, const MapView& view, const Scene& scene,
               const std::vector<PictureKill>& kills) {
  for (const PictureKill& kill : kills) {
    if (kill.target >= scene.targets.size()) continue;
    const Target& t = scene.targets[kill.target];
    const Pixel lo = view.At(vec3::Add(t.position, t.box_min));
    const Pixel hi = view.At(vec3::Add(t.position, t.box_max));
    const float x = (lo.x + hi.x) * 0.5f, y = (lo.y + hi.y) * 0.5f;
    // Half the target's shorter side on the canvas, held to 4 to 8 pixels: a box of 10 by 30 gets
    // 5, one of 40 by 60 gets 8.
    const float r = std::clamp(std::min(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)) * 0.5f, 4.0f, 8.0f);
    // Both background strokes come before the colored ones; done stroke by stroke, the second
    // background stroke would cut through the first colored one.
    for (const auto& [width, color] : {std::pair{4.0f, kBackground}, std::pair{2.0f, kKill}}) {
      canvas.Segment(x - r, y - r, x + r, y + r, width, color);
      canvas.Segment(x - r, y + r, x + r, y - r, width, color);
    }
  }
}

// A glow sized by the explosion's damage; when there are too many to tell apart, a faint dot each.
void DrawExplosions(Canvas& canvas, const MapView& view, const std::vector<ExplosionMark>& explosions) {
  // MapKeepClear uses the same limit to decide whether labels avoid explosions, so the two tests
  // must agree.
  const bool faint = explosions.size() > kFaintExplosions;
  for (const ExplosionMark& e : explosions) {
    const Pixel at = view.At(e.point);
    if (!faint) {
      // The radius is the one MapKeepClear reserves, so labels keep off the glow as drawn.
      canvas.Disc(at.x, at.y, BlastRadius(e.damage), kBlast, true);
    } else if (view.Contains(at)) {
      // The view test comes first because converting a NaN or a far-off coordinate to int is
      // undefined.
      canvas.Blend(static_cast<int>(at.x), static_cast<int>(at.y), kBlast, 0.5f);
    }
  }
}

}  // namespace

// Goes from beam to scene shot to firing number: with numbers {2, 1}, a beam of scene shot 0 gets
// 2. A missing beam, a negative shot or one past the list gives 0.
int ShotNumberOf(const RunPicture& picture, const std::vector<int>& numbers, std::uint32_t beam_id) {
  const auto shot = picture.shot_of.find(beam_id);
  if (shot == picture.shot_of.end() || shot->second < 0) return 0;
  const auto index = static_cast<std::size_t>(shot->second);
  return index < numbers.size() ? numbers[index] : 0;
}

std::vector<std::pair<std::size_t, D3DXVECTOR3>> ShotOrigins(const Scene& scene, const RunPicture& picture) {
  // Many beams can come from one shot; a flag per shot yields each origin once and keeps the
  // result in scene order.
  std::vector<bool> fired(scene.shots.size(), false);
  for (const auto& [id, shot] : picture.shot_of) {
    if (shot >= 0 && static_cast<std::size_t>(shot) < fired.size())
      fired[static_cast<std::size_t>(shot)] = true;
  }
  std::vector<std::pair<std::size_t, D3DXVECTOR3>> out;
  for (std::size_t i = 0; i < scene.shots.size(); ++i) {
    const std::array<float, 16>& m = scene.shots[i].muzzle;
    // Elements 12 to 14 of the muzzle matrix are its translation, the point the shot leaves from.
    if (fired[i]) out.emplace_back(i, D3DXVECTOR3{m[12], m[13], m[14]});
  }
  return out;
}

Box CaptionBox(const MapView& view) {
  const char* caption = view.Layout().caption;
  // A view starting at the panel's top has its caption pushed below the title strip.
  const float x = kCameraWidth + 6.0f, y = std::max(view.Layout().top, kTitleHeight) + 4.0f;
  // A null caption still yields a small box of padding, so callers check for a caption before
  // using it.
  const float width = caption != nullptr ? TextWidth(caption, kLabelSize) : 0.0f;
  return {x - 3, y - 2, x + width + 3, y + kLabelSize + 2};
}

void DrawMapView(Canvas& canvas, const MapView& view, const Scene& scene, const RunPicture& picture,
                 const DensityCounts* density, std::uint32_t density_most,
                 const std::vector<PictureKill>& kills) {
  ShotStory story{FiringNumbers(scene), {}};
  for (const PictureKill& kill : kills) {
    // Here kill.shot is a firing number from 1, not a scene index; zero or less names no shot.
    if (kill.shot <= 0) continue;
    // Grows to hold the number as an index: shot 3 on an empty list makes four entries, with entry
    // 0 unused.
    if (story.killing.size() <= static_cast<std::size_t>(kill.shot))
      story.killing.resize(kill.shot + 1u, false);
    story.killing[static_cast<std::size_t>(kill.shot)] = true;
  }
  for (const Shape& s : scene.geometry) DrawShape(canvas, view, s);
  DrawTargets(canvas, view, scene);
  DrawPaths(canvas, view, picture, density, density_most, story);
  DrawExplosions(canvas, view, picture.explosions);
  for (const Shooter& s : scene.shooters) {
    const Pixel at = view.At(s.position);
    canvas.Disc(at.x, at.y, 3.0f, kShooter, false);
  }
  DrawOrigins(canvas, view, scene, picture, story);
  DrawKills(canvas, view, scene, kills);
  const char* caption = view.Layout().caption;
  if (caption != nullptr) {  // on a ground of its own: no line of the map runs through it
    const Box box = CaptionBox(view);
    canvas.FillRect(box.left, box.top, box.right, box.bottom, kBackground);
    // The offsets undo the padding CaptionBox put around the text.
    DrawText(canvas, box.left + 3, box.top + 2, caption, kLabelSize, kText);
  }
}

}  // namespace sandbox
