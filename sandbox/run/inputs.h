#pragma once
// A run's inputs, read and checked before anything is built: the scene with the command line's
// overrides, where the module file comes from, and the saved game to go on from.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/saved_game.h"
#include "formats/scene.h"
#include "run/run_request.h"

namespace sandbox {

struct Inputs {
  Scene scene;
  std::string scene_text;
  std::string scene_label;
  std::uint64_t scene_fingerprint = 0;  // of scene_text, kept in saved games
  std::string module_path;              // empty: built-in module
  std::string module_label;             // the module file and every --set: "laser.txt + damage=40"
  SavedGame game;                       // the game to load, checked against the scene's fingerprint
  std::vector<std::string> warnings;    // of the scene, already told
};

class Teller;

// False, with the reason told, for input that no run can use. Warnings are always told,
// whatever else is quiet.
bool ReadInputs(const RunRequest& request, Inputs& in, Teller& teller);

}  // namespace sandbox
