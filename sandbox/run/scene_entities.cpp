/*
 * Fills the engine's world from a scene and keeps one record per target and one id and channel per
 * shooter, in scene order. Build resets the world, adds the geometry and camera, then creates the
 * targets and the shooters. From then on the engine calls their procs: a target's proc writes each
 * hit into its record through a pointer in the entity's data block, a shooter's proc answers from
 * its own block. The lookups by id go over those lists and treat id 0 as no entity.
 */
#include "run/scene_entities.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "../../engine/messages.h"
#include "../../engine/world.h"
#include "../../host/host_api.h"
#include "formats/damage_message.h"
#include "run/saturating_add.h"

namespace sandbox {
namespace {

struct TargetBlock {
  TargetState* state;
};

struct ShooterBlock {
  std::int32_t timer_channel;
};

// A message that DamageOf does not read as damage leaves the record alone. A hit counts even when
// its damage is 0, and health goes on below zero: 10 less a hit of 25 is -15.
std::int32_t TargetProc(zorEntityRef*, void* data, std::uint32_t message, vexMsgArg arg, std::uint32_t) {
  const std::optional<DamageMessage> hit = DamageOf(message, arg);
  if (!hit) return 0;
  TargetState& state = *static_cast<TargetBlock*>(data)->state;
  const std::int64_t damage = hit->damage;
  state.damage_taken = SaturatingAdd(state.damage_taken, damage);
  // Subtracted in 64 bits, then clamped, so health stops at the end of its range instead of
  // wrapping: -2147483640 less 100 becomes INT32_MIN.
  state.health = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(state.health) - damage, INT32_MIN, INT32_MAX));
  state.hits = SaturatingAdd(state.hits, 1);
  return 0;
}

std::int32_t ShooterProc(zorEntityRef*, void* data, std::uint32_t message, vexMsgArg, std::uint32_t) {
  if (message != MSG_GET_TIMER) return 0;
  return static_cast<ShooterBlock*>(data)->timer_channel;
}

}  // namespace

void SceneEntities::Build(const Scene& scene) {
  host::WorldSettings settings;
  settings.entity_cap = scene.entity_cap;
  host::ResetWorld(settings);
  last_scene_id_ = 0;
  for (const Shape& shape : scene.geometry) {
    switch (shape.kind) {
      case ShapeKind::Box:
        host::AddBox(shape.a, shape.b, shape.surface_flags, shape.material);
        break;
      case ShapeKind::Quad:
        host::AddQuad(shape.corners[0], shape.corners[1], shape.corners[2], shape.corners[3],
                      shape.surface_flags, shape.material);
        break;
      case ShapeKind::Plane:
        host::AddPlane(shape.a, shape.offset, shape.surface_flags, shape.material);
        break;
    }
  }
  host::SetCamera(scene.camera.position, scene.camera.direction);

  targets_.clear();
  targets_.reserve(scene.targets.size());  // target entities point at these records
  any_reflective_ = false;
  for (const Target& target : scene.targets) {
    zorEntityRef* entity = zorWorld_CreateEntity(0, sizeof(TargetBlock), 0);
    TargetState state;
    state.name = target.name;
    state.id = host::EntityId(entity);
    state.health = target.health;
    state.start_health = target.health;
    state.role = target.role;
    // Added before the null check, so a target without an entity still has its record and places
    // match the scene's order.
    targets_.push_back(state);
    any_reflective_ = any_reflective_ || (entity != nullptr && target.reflective);
    if (entity == nullptr) continue;
    entity->position = target.position;
    entity->flags = target.reflective ? ENTITY_REFLECTS : 0;
    entity->proc = TargetProc;
    static_cast<TargetBlock*>(zorWorld_GetEntityData(entity))->state = &targets_.back();
    host::SetEntityBox(entity, target.box_min, target.box_max);
    // IsSceneEntity takes ids up to this one as the scene's, so beams must be created after Build.
    last_scene_id_ = std::max(last_scene_id_, host::EntityId(entity));
  }
  shooter_ids_.clear();
  shooter_channels_.clear();
  for (const Shooter& shooter : scene.shooters) {
    zorEntityRef* entity = zorWorld_CreateEntity(0, sizeof(ShooterBlock), 0);
    // Shots pick their shooter by place in this list, so a failed one keeps its place too.
    shooter_ids_.push_back(host::EntityId(entity));
    shooter_channels_.push_back(shooter.timer_channel);
    if (entity == nullptr) continue;
    entity->position = shooter.position;
    entity->proc = ShooterProc;
    static_cast<ShooterBlock*>(zorWorld_GetEntityData(entity))->timer_channel = shooter.timer_channel;
    last_scene_id_ = std::max(last_scene_id_, host::EntityId(entity));
  }
}

void SceneEntities::CountReflection(std::uint32_t entity_id) {
  for (TargetState& target : targets_) {
    if (entity_id != 0 && target.id == entity_id)
      target.reflections = SaturatingAdd<std::int64_t>(target.reflections, 1);
  }
}

bool SceneEntities::Complete() const {
  const auto made = [](std::uint32_t id) { return id != 0; };
  return std::all_of(shooter_ids_.begin(), shooter_ids_.end(), made) &&
         std::all_of(targets_.begin(), targets_.end(), [&made](const TargetState& t) { return made(t.id); });
}

std::int32_t SceneEntities::ChannelOf(std::uint32_t owner_id) const {
  for (std::size_t i = 0; i < shooter_ids_.size(); ++i) {
    if (owner_id != 0 && shooter_ids_[i] == owner_id) return shooter_channels_[i];
  }
  // Channel 0 is also set by the frame loop every frame, so an unknown owner still gets a running
  // timer.
  return 0;
}

}  // namespace sandbox
