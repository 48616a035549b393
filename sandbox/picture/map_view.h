#pragma once
// A map of the scene on the right-hand panel, seen along one of the scene's axes: the top view
// (x across, z up) and the side view (x across, y up) are this one drawing with its axes as a
// parameter. The framing is the scene's own extent, so two runs of one scene share it.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "formats/scene.h"
#include "picture/label_layout.h"
#include "picture/layout.h"
#include "picture/picture.h"
#include "picture/raster.h"
#include "records/run_picture.h"

namespace sandbox {

enum class Axis { X, Y, Z };
float Coordinate(const D3DXVECTOR3& p, Axis axis);

// Which planes of the geometry a view shows, as lines.
enum class PlaneLines {
  HoldingDepth,  // planes holding the view's depth axis, as their line across the panel
  Level,         // floors and ceilings, as a level line the panel's width
};

// One view: its axes, its rows of the panel, and what it draws beyond what both views draw.
struct MapViewLayout {
  Axis across;
  Axis up;
  float top;                 // first row of the panel it takes
  float height;              // rows
  bool frames_target_boxes;  // the framing takes the targets' boxes, else only their positions
  float path_width;          // pixels
  bool marks_paths;          // a tick every kTickFrames frames, an arrow where a path leaves
  PlaneLines planes;
  const char* caption;  // written in the view's top left corner; null for none
};

inline constexpr MapViewLayout kTopView{.across = Axis::X,
                                        .up = Axis::Z,
                                        .top = 0.0f,
                                        .height = kTopViewHeight,
                                        .frames_target_boxes = false,
                                        .path_width = 1.2f,
                                        .marks_paths = true,
                                        .planes = PlaneLines::HoldingDepth,
                                        .caption = "top view (x across, z up)"};
inline constexpr MapViewLayout kSideView{.across = Axis::X,
                                         .up = Axis::Y,
                                         .top = kTopViewHeight,
                                         .height = kPictureHeight - kTopViewHeight,
                                         .frames_target_boxes = true,
                                         .path_width = 1.0f,
                                         .marks_paths = false,
                                         .planes = PlaneLines::Level,
                                         .caption = "side view (x across, y up)"};

inline constexpr int kTickFrames = 10;
// Above this many explosions each is a faint dot instead of a glow sized by its damage.
inline constexpr std::size_t kFaintExplosions = 2'000;

// The radius of an explosion's glow, in pixels.
float BlastRadius(std::int32_t damage);

struct Pixel {
  float x, y;
};

// Scene points to canvas pixels in one view, framed on a scene's geometry, targets and shooters
// with the aspect kept.
class MapView {
 public:
  MapView(const MapViewLayout& layout, const Scene& scene);

  const MapViewLayout& Layout() const { return layout_; }
  float Across(const D3DXVECTOR3& p) const { return Coordinate(p, layout_.across); }
  float Up(const D3DXVECTOR3& p) const { return Coordinate(p, layout_.up); }
  Pixel At(const D3DXVECTOR3& p) const { return {X(Across(p)), Y(Up(p))}; }
  float X(float across) const { return kCameraWidth + kPanelWidth * 0.5f + (across - mid_across_) * scale_; }
  float Y(float up) const { return layout_.top + layout_.height * 0.5f - (up - mid_up_) * scale_; }
  float Scale() const { return scale_; }  // pixels per scene unit, both ways
  // The scene units the view's part of the panel spans.
  float UnitsAcross() const;
  float UnitsUp() const;
  // Within the view's part of the panel.
  bool Contains(Pixel p) const;
  bool Shows(const D3DXVECTOR3& p) const { return Contains(At(p)); }

 private:
  void Include(const D3DXVECTOR3& p);
  void Fit();

  MapViewLayout layout_;
  float lo_across_ = std::numeric_limits<float>::max();
  float hi_across_ = std::numeric_limits<float>::lowest();
  float lo_up_ = std::numeric_limits<float>::max();
  float hi_up_ = std::numeric_limits<float>::lowest();
  float scale_ = 1.0f;
  float mid_across_ = 0.0f;
  float mid_up_ = 0.0f;
};

struct DensityCounts;

// The geometry, targets, beam paths (as a density map when there are very many), explosions and
// shooters, each shot's origin, a cross on each target killed, and the view's caption. The
// killing shots' paths are drawn over the others. density: the map's counts for this view with
// the top of its ramp; null: counted here, on a ramp of this view's own.
void DrawMapView(Canvas& canvas, const MapView& view, const Scene& scene, const RunPicture& picture,
                 const DensityCounts* density = nullptr, std::uint32_t density_most = 0,
                 const std::vector<PictureKill>& kills = {});

// Where the view's caption and its ground lie.
Box CaptionBox(const MapView& view);
// A beam's shot number from 1 in firing order (0: none known); numbers: FiringNumbers of the scene.
int ShotNumberOf(const RunPicture& picture, const std::vector<int>& numbers, std::uint32_t beam_id);
// Where each scene shot that made a beam left its muzzle, by scene shot.
std::vector<std::pair<std::size_t, D3DXVECTOR3>> ShotOrigins(const Scene& scene, const RunPicture& picture);

}  // namespace sandbox
