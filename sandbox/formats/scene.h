#pragma once
// A sandbox scene: static geometry, targets, shooters, camera, frame timing and the shots
// to fire. Read from JSON; every error names the offending field.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../engine/vecmath.h"
#include "records/target_state.h"

namespace sandbox {

enum class ShapeKind { Box, Quad, Plane };

struct Shape {
  ShapeKind kind = ShapeKind::Box;
  D3DXVECTOR3 a{};                       // box min, plane normal
  D3DXVECTOR3 b{};                       // box max
  std::array<D3DXVECTOR3, 4> corners{};  // quad
  float offset = 0.0f;                   // plane
  std::uint8_t surface_flags = 0;
  std::uint32_t material = 0;
};

// "foe", "friend", "neutral".
const char* RoleName(TargetRole role);

struct Target {
  std::string name;
  D3DXVECTOR3 position{};
  D3DXVECTOR3 box_min{-0.5f, -0.5f, -0.5f};
  D3DXVECTOR3 box_max{0.5f, 0.5f, 0.5f};
  bool reflective = false;
  std::int32_t health = 100;
  TargetRole role = TargetRole::kFoe;
};

struct Shooter {
  std::string name;
  D3DXVECTOR3 position{};
  std::int32_t timer_channel = 0;
};

struct Shot {
  int frame = 0;
  std::array<float, 16> muzzle{};  // rows 0-2 the axes, row 3 the position
  float damage_scale = 1.0f;
  int shooter = -1;  // index into shooters; -1 fires with owner id 0
};

struct Camera {
  D3DXVECTOR3 position{0, 5, -15};
  D3DXVECTOR3 direction{0, 0, 1};
  float fov_degrees = 60.0f;
};

// What a scene that names neither runs.
inline constexpr int kSceneFrames = 120;
inline constexpr std::uint32_t kSceneSeed = 1;

struct Scene {
  std::string module;  // module file named by the scene, relative to the scene file; may be empty
  int frames = kSceneFrames;
  std::uint32_t ticks_per_frame = 33;
  float time_per_frame = 0.033f;
  std::uint32_t seed = kSceneSeed;
  std::size_t entity_cap = 4096;
  bool fly_effects = true;
  Camera camera;
  std::vector<Shape> geometry;
  std::vector<Target> targets;
  std::vector<Shooter> shooters;
  std::vector<Shot> shots;
  std::vector<std::string> expect;    // goals over the run's figures, as written
  std::vector<std::string> warnings;  // keys the reader never asked for: "label: warning: ..."
};

// Thrown for any fault in a scene text; what() is "label: field: message".
class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& what, std::string field = {}, std::vector<std::string> warnings = {})
      : std::runtime_error(what), field_(std::move(field)), warnings_(std::move(warnings)) {}

  // The path of the field refused ("shots[0].direction"); empty for the text as a whole.
  const std::string& Field() const { return field_; }
  // The scene's unknown keys, "label: warning: ...", to be told with the error.
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  std::string field_;
  std::vector<std::string> warnings_;
};

// label names the source in messages (usually the file name).
Scene ParseScene(const std::string& text, const std::string& label);

// Each of the scene's shots' number from 1 in firing order: by frame, the scene's order within
// one, as the frame loop fires them.
std::vector<int> ShotNumbers(const Scene& scene);

// Text that is a JSON object: a scene, wherever it was given.
bool LooksLikeScene(const std::string& text);

// A muzzle frame whose row 2 is the unit direction and row 3 the origin; the direction is any
// finite vector but zero, however long or short.
std::array<float, 16> MuzzleFrame(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction);

}  // namespace sandbox
