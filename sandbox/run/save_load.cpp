/*
 * Moves a game between the engine's world and a SavedGame. Capture copies the counters, the
 * targets and each entity that is not the scene's, letting each beam write its own record by
 * message. Restore first runs the checks, which only read, then re-creates the beams under their
 * old ids, hands them to the session and the trail, and last sets the targets and the random
 * state. Both need a session whose scene entities are already built, since ids are judged against
 * them.
 */
#include "run/save_load.h"

#include <algorithm>
#include <cmath>

#include "../../engine/messages.h"
#include "../../host/host_api.h"
#include "run/fly_effect_trail.h"
#include "run/laser_beams.h"
#include "run/session.h"

namespace sandbox {
namespace {

bool Finite(const D3DXVECTOR3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The scene's targets, in order and by entity id.
bool CheckTargets(const SavedGame& game, const Session& session, std::string& error) {
  const auto& targets = session.Entities().Targets();
  // Equal counts come first, so that the loop can index both lists with one i.
  if (game.targets.size() != targets.size()) {
    error = "the saved game has " + std::to_string(game.targets.size()) + " targets, the scene " +
            std::to_string(targets.size());
    return false;
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (game.targets[i].id != targets[i].id) {
      error = "target " + std::to_string(i) + " has entity id " + std::to_string(game.targets[i].id) +
              " in the saved game, " + std::to_string(targets[i].id) + " in the scene";
      return false;
    }
  }
  return true;
}

// Room for the beams, and no more entity ids than the saved frames can have used.
bool CheckEntityIds(const SavedGame& game, std::size_t entity_cap, const Session& session,
                    std::string& error) {
  // The count already includes the scene's entities: with a cap of 100 and 20 entities present, 80
  // beams fit and 81 do not.
  if (host::EntityCount() + game.beams.size() > entity_cap) {
    error = std::to_string(game.beams.size()) + " beams do not fit the entity cap of " +
            std::to_string(entity_cap);
    return false;
  }
  // A plausible file claims no more ids than a run of its frames can use up: the shots fired,
  // and splits of at most a few entity caps per frame.
  const auto& shots = session.GetScene().shots;
  // Shots of the saved frame itself are not counted: for a game saved at frame 10, a shot at frame
  // 9 counts and one at frame 10 does not.
  const auto fired = std::count_if(shots.begin(), shots.end(), [&game](const Shot& shot) {
    return shot.frame < static_cast<int>(game.frame);
  });
  // With last scene id 5, two shots fired, frame 10 and a cap of 100, the bound is 5 + 1 + 2 + 11
  // * 4 * 100 = 4408. The frame is widened to 64 bits before the arithmetic so that a long game
  // cannot wrap it.
  const std::uint64_t most_ids =
      std::min<std::uint64_t>(session.Entities().LastSceneId() + 1 + static_cast<std::uint64_t>(fired) +
                                  (std::uint64_t{game.frame} + 1) * 4 * entity_cap,
                              UINT32_MAX - 1);
  if (game.next_entity_id > most_ids) {
    error = "next entity id " + std::to_string(game.next_entity_id) + " is more than " +
            std::to_string(game.frame) + " frames can use";
    return false;
  }
  return true;
}

// Beam ids in order after the scene's, records of the class's size holding a finite position.
bool CheckBeams(const SavedGame& game, const BeamKind& kind, const Session& session, std::string& error) {
  // Starting from the last scene id keeps beams off the scene's ids, and the strict comparison
  // refuses duplicates. With last scene id 5 and next id 12, beams 6, 9, 11 pass, while 6, 6 or a
  // beam 12 fail.
  std::uint32_t last_id = session.Entities().LastSceneId();
  for (std::size_t i = 0; i < game.beams.size(); ++i) {
    const SavedBeam& b = game.beams[i];
    const std::string which = "beam " + std::to_string(i) + ": ";
    if (b.id <= last_id || b.id >= game.next_entity_id) {
      error = which + "entity id " + std::to_string(b.id) + " out of order";
      return false;
    }
    last_id = b.id;
    // The size is settled before RecordPosition looks inside the record.
    if (b.record.size() != static_cast<std::size_t>(kind.save_size)) {
      error = which + "record of " + std::to_string(b.record.size()) + " bytes, the class's beams save " +
              std::to_string(kind.save_size);
      return false;
    }
    if (!Finite(RecordPosition(b.record))) {
      error = which + "position is not a finite point";
      return false;
    }
  }
  return true;
}

// The frame is checked first because CheckEntityIds casts it to int. The checks stop at the first
// failure, so error describes that one alone.
bool Validate(const SavedGame& game, const BeamKind& kind, int scene_frames, std::size_t entity_cap,
              const Session& session, std::string& error) {
  if (game.frame > static_cast<std::uint32_t>(scene_frames)) {
    error = "saved at frame " + std::to_string(game.frame) + ", past the scene's " +
            std::to_string(scene_frames) + " frames";
    return false;
  }
  return CheckTargets(game, session, error) && CheckEntityIds(game, entity_cap, session, error) &&
         CheckBeams(game, kind, session, error);
}

// A new beam-sized entity with exactly this id, as the world that saved the game numbered it.
zorEntityRef* CreateWithId(std::uint32_t id) {
  // The host's counter is moved to the wanted id, and the id it really gave is compared
  // afterwards. An entity with another id is destroyed, so null means that nothing was left
  // behind.
  host::SetNextEntityId(id);
  zorEntityRef* entity = CreateBeamEntity();
  if (entity == nullptr) return nullptr;
  if (host::EntityId(entity) == id) return entity;
  zorWorld_DestroyEntity(entity);
  return nullptr;
}

}  // namespace

SavedGame CaptureSavedGame(Session& session, const FlyEffectTrail* trail, int frame,
                           std::uint64_t scene_fingerprint) {
  SavedGame game;
  game.frame = static_cast<std::uint32_t>(frame);
  game.random_state = host::GetRandomState();
  game.scene_fingerprint = scene_fingerprint;
  game.next_entity_id = host::NextEntityId();
  for (const TargetState& t : session.Entities().Targets()) {
    game.targets.push_back({t.id, t.health, t.damage_taken, t.hits});
  }
  const Session::Muted muted = session.Mute();  // saving is no event of the run
  // Beams are stored in the order the host lists them; CheckBeams later accepts them only with
  // rising ids.
  for (zorEntityRef* entity : host::Entities()) {
    const std::uint32_t id = host::EntityId(entity);
    if (session.Entities().IsSceneEntity(id)) continue;
    SavedBeam beam;
    beam.id = id;
    beam.flags = entity->flags;
    beam.flags2 = entity->flags2;
    beam.position = entity->position;
    if (trail != nullptr) {
      const auto found = trail->Paths().find(id);
      beam.fly_effect = (found != trail->Paths().end() && found->second.alive) ? 1 : 0;
    }
    // The beam is asked for its size first, then given the address of a cursor into a buffer of
    // that size. A size of zero or less leaves the record empty and sends no MSG_SAVE.
    const std::int32_t size = zorWorld_SendMessage(entity, MSG_SAVE_SIZE, 0, 0);
    beam.record.assign(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
    unsigned char* cursor = beam.record.data();
    if (!beam.record.empty()) zorWorld_SendMessage(entity, MSG_SAVE, reinterpret_cast<vexMsgArg>(&cursor), 0);
    game.beams.push_back(std::move(beam));
  }
  return game;
}

bool RestoreSavedGame(const SavedGame& game, const BeamKind& kind, int scene_frames, std::size_t entity_cap,
                      Session& session, FlyEffectTrail* trail, std::string& error, bool* engine_failed) {
  // Cleared before the checks, so a refused file reports false here and only a failed creation
  // sets it.
  if (engine_failed != nullptr) *engine_failed = false;
  if (!Validate(game, kind, scene_frames, entity_cap, session, error)) return false;

  std::vector<zorEntityRef*> made;
  bool ok = true;
  {
    const Session::Muted muted = session.Mute();  // re-creating the game is no event of the run
    for (const SavedBeam& b : game.beams) {
      zorEntityRef* entity = CreateWithId(b.id);
      if (entity == nullptr) {
        error = "the world could not re-create beam " + std::to_string(b.id);
        if (engine_failed != nullptr) *engine_failed = true;
        ok = false;
        break;
      }
      entity->flags = b.flags;
      entity->flags2 = b.flags2;
      entity->proc = kind.proc;
      // The position comes from the record, the one CheckBeams found finite, and not from the
      // separately saved position field.
      entity->position = RecordPosition(b.record);
      AttachBeam(entity, kind.laser_class, session.Entities().ChannelOf(RecordOwner(b.record)));
      // The game is const and the message takes a writable cursor, so the beam reads from a copy.
      std::vector<unsigned char> record = b.record;
      unsigned char* cursor = record.data();
      zorWorld_SendMessage(entity, MSG_LOAD, reinterpret_cast<vexMsgArg>(&cursor), 0);
      made.push_back(entity);
    }
    // Each CreateWithId moved the counter to its own beam. With beams 6 and 9 and a saved next id
    // of 12, numbering must go on from 12, not 10.
    if (ok) host::SetNextEntityId(game.next_entity_id);
  }
  // Targets and the random state are still untouched at this point; they are written only once
  // every beam exists.
  if (!ok) {
    for (zorEntityRef* entity : made) zorWorld_DestroyEntity(entity);
    return false;
  }

  // made and game.beams run in step, since the loop above added one entity per beam or gave up.
  // The mute ended with its block, so adoption happens unmuted.
  for (std::size_t i = 0; i < made.size(); ++i) {
    session.AdoptBeam(made[i], kind.deflections);
    if (trail != nullptr && game.beams[i].fly_effect != 0) trail->CreateFlyEffect(made[i]);
  }
  // Matching by index holds because CheckTargets found the same ids in the same order.
  auto& targets = session.Entities().Targets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    targets[i].health = game.targets[i].health;
    targets[i].damage_taken = game.targets[i].damage_taken;
    targets[i].hits = game.targets[i].hits;
  }
  // Set last, so that random numbers drawn while the beams were re-created do not shift the
  // sequence the saved game goes on with.
  host::SetRandomState(game.random_state);
  return true;
}

}  // namespace sandbox
