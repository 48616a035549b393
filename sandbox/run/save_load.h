#pragma once
// Saving takes the game out of the engine's world; loading checks the game against the built
// scene before it changes anything, then puts it back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/saved_game.h"
#include "run/probe_beam.h"

namespace sandbox {

class Session;
class FlyEffectTrail;

// Takes the world's state through MSG_SAVE_SIZE and MSG_SAVE (muted: saving is no event).
SavedGame CaptureSavedGame(Session& session, const FlyEffectTrail* trail, int frame,
                           std::uint64_t scene_fingerprint);

// Checks the game against the built scene, then re-creates every beam (new entity with its saved
// id, header words, proc, class, the shooter's timer channel, position from row 3 of the saved
// frame, MSG_LOAD) and restores targets and the random state. Nothing changes on false; then
// engine_failed, if given, says whether the world failed to make a beam rather than the file
// being refused.
bool RestoreSavedGame(const SavedGame& game, const BeamKind& kind, int scene_frames, std::size_t entity_cap,
                      Session& session, FlyEffectTrail* trail, std::string& error,
                      bool* engine_failed = nullptr);

}  // namespace sandbox
