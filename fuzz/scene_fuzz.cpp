// The scene parser. A refused scene is one SceneError naming the file; an accepted one holds
// only what a run can use, and builds into the world within its entity cap.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "../host/host_api.h"
#include "formats/scene.h"
#include "fuzz_support.h"
#include "run/scene_entities.h"

namespace {

bool Finite(const D3DXVECTOR3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Restates what a run relies on, apart from the parser's own checks, so a value the parser lets
// through by mistake stops the case here.
void CheckAccepted(const sandbox::Scene& scene) {
  fuzz::Require(scene.frames > 0, "frames is positive");
  fuzz::Require(scene.entity_cap > 0, "the entity cap is positive");
  // Both comparisons are false for NaN, so this also refuses a field of view that is not a number.
  fuzz::Require(scene.camera.fov_degrees > 0.0f && scene.camera.fov_degrees < 180.0f,
                "fov within its bounds");
  fuzz::Require(Finite(scene.camera.position) && Finite(scene.camera.direction), "the camera is finite");
  for (const sandbox::Shot& shot : scene.shots) {
    fuzz::Require(shot.frame >= 0 && shot.frame < scene.frames, "a shot's frame is one the run has");
    // The size is cast to int so that -1, meaning no shooter, compares as a signed number. With
    // two shooters, -1, 0 and 1 pass.
    fuzz::Require(shot.shooter >= -1 && shot.shooter < static_cast<int>(scene.shooters.size()),
                  "a shot names an existing shooter or none");
    for (const float value : shot.muzzle) fuzz::Require(std::isfinite(value), "a muzzle frame is finite");
  }
  for (const sandbox::Target& target : scene.targets) {
    fuzz::Require(Finite(target.position), "a target's position is finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sandbox::Scene scene;
  // Only SceneError counts as a refusal; an exception of another type leaves the function and
  // fails the run.
  try {
    scene = sandbox::ParseScene(text, "fuzz.json");
  } catch (const sandbox::SceneError& error) {
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    fuzz::Require(std::string(error.what()).rfind("fuzz.json: ", 0) == 0, "a scene error names the file");
    return 0;
  }
  CheckAccepted(scene);
  // Scenes with thousands of entities add time, not paths.
  if (scene.targets.size() + scene.shooters.size() > 256) return 0;
  host::ResetAll();
  sandbox::SceneEntities entities;
  entities.Build(scene);
  // Entities are counted after the build, so a scene that asks for more than its cap must have
  // been held to it by then.
  fuzz::Require(host::EntityCount() <= scene.entity_cap, "the world holds its entity cap");
  fuzz::Require(entities.Targets().size() == scene.targets.size(), "every target is accounted for");
  host::ResetWorld();
  return 0;
}
