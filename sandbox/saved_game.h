#pragma once
// Saved games: the random generator's state, the targets' state and every live beam (its
// entity header words and the record the beam writes for MSG_SAVE), under a checksum.
// Loading checks the whole file and the scene before it changes anything.

#include <cstdint>
#include <string>
#include <vector>

#include "../engine/world.h"

class vexWeaponClass;

namespace sandbox {

class Session;
class FlyEffectTrail;

struct SavedTarget {
  std::uint32_t id = 0;
  std::int32_t health = 0;
  std::int64_t damage_taken = 0;
  std::int32_t hits = 0;
};

struct SavedBeam {
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t flags2 = 0;
  D3DXVECTOR3 position{};
  std::uint32_t fly_effect = 0;  // 1: the trail was attached to it
  std::vector<unsigned char> record;
};

struct SavedGame {
  std::uint32_t frame = 0;  // the next frame to run
  std::uint64_t random_state = 0;
  std::uint64_t scene_fingerprint = 0;
  std::uint32_t next_entity_id = 0;
  std::vector<SavedTarget> targets;
  std::vector<SavedBeam> beams;
};

// FNV-1a, 64 bits.
std::uint64_t Fnv1a64(const void* bytes, std::size_t size, std::uint64_t hash = 14695981039346656037ull);

// Takes the world's state through MSG_SAVE_SIZE and MSG_SAVE (muted: saving is no event).
SavedGame CaptureSavedGame(Session& session, const FlyEffectTrail* trail, int frame,
                           std::uint64_t scene_fingerprint);
std::string EncodeSavedGame(const SavedGame& game);
// Checks size, magic, version, checksum and counts; false with a message otherwise.
bool DecodeSavedGame(const std::string& bytes, SavedGame& game, std::string& error);

bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& error);
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

// What the engine needs to re-create a beam of the class: what a fired beam carries.
struct BeamKind {
  zorEntityProc proc = nullptr;
  void* laser_class = nullptr;
  std::int32_t save_size = 0;
};

// Fires one probe beam into an emptied world and takes its process function, class pointer and
// save size. Leaves the world empty, the random state and g_FlyEffects as they were.
bool ProbeBeamKind(vexWeaponClass& weapon, BeamKind& kind, std::string& error);

// Checks the game against the built scene, then re-creates every beam (new entity with its saved
// id, header words, proc, class, the shooter's timer channel, position from row 3 of the saved
// frame, MSG_LOAD) and restores targets and the random state. Nothing changes on false; then
// engine_failed, if given, says whether the world failed to make a beam rather than the file
// being refused.
bool RestoreSavedGame(const SavedGame& game, const BeamKind& kind, int scene_frames, std::size_t entity_cap,
                      Session& session, FlyEffectTrail* trail, std::string& error,
                      bool* engine_failed = nullptr);

}  // namespace sandbox
