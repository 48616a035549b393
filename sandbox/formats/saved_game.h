#pragma once
// The saved-game file: the random generator's state, the targets' state and every live beam
// (its entity header words and the record the beam writes for MSG_SAVE), under a checksum.
// Only bytes here: taking a game from the world and putting it back is save_load.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../../engine/vecmath.h"

namespace sandbox {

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

std::string EncodeSavedGame(const SavedGame& game);
// Checks size, magic, version, checksum and counts; false with a message otherwise.
bool DecodeSavedGame(const std::string& bytes, SavedGame& game, std::string& error);

}  // namespace sandbox
