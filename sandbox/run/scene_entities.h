#pragma once
// Puts a scene into the stand-in engine's world: geometry, camera, target entities that keep
// health and a damage log, and shooter entities that answer MSG_GET_TIMER with their channel.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/scene.h"
#include "records/target_state.h"

namespace sandbox {

class SceneEntities {
 public:
  // Resets the world with the scene's entity cap and builds everything; the object must stay
  // where it is while the world lives (target entities point into it).
  void Build(const Scene& scene);

  std::vector<TargetState>& Targets() { return targets_; }
  const std::vector<TargetState>& Targets() const { return targets_; }
  // Entity id of each shooter, in scene order.
  const std::vector<std::uint32_t>& ShooterIds() const { return shooter_ids_; }
  // Timer channel of the shooter with this entity id; 0 for any other id.
  std::int32_t ChannelOf(std::uint32_t owner_id) const;
  // True for the scene's own entities (targets and shooters), false for beams.
  bool IsSceneEntity(std::uint32_t id) const { return id != 0 && id <= last_scene_id_; }
  std::uint32_t LastSceneId() const { return last_scene_id_; }
  // True when every target and shooter of the scene has its entity.
  bool Complete() const;
  // True when a target of the scene reflects beams: only then can a reflection be off a target.
  bool AnyReflective() const { return any_reflective_; }
  // A beam reflected off the entity with this id: counted for the target it is, if any.
  void CountReflection(std::uint32_t entity_id);

 private:
  std::vector<TargetState> targets_;
  std::vector<std::uint32_t> shooter_ids_;
  std::vector<std::int32_t> shooter_channels_;
  std::uint32_t last_scene_id_ = 0;
  bool any_reflective_ = false;
};

}  // namespace sandbox
