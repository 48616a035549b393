#include "run/inputs.h"

#include "../../engine/platform.h"
#include "formats/builtin.h"
#include "formats/file_bytes.h"
#include "formats/warnings.h"

namespace sandbox {
namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsAbsolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

// The scene with the command line's overrides, the module file's path, and the frame options checked
// against the scene.
bool ReadScene(const Options& options, Inputs& in, std::ostream& err) {
  std::string error;
  if (options.scene_path.empty()) {
    in.scene_text = kBuiltinScene;
    in.scene_label = "built-in scene (as examples/room.json)";
  } else {
    if (!ReadFileBytes(options.scene_path, in.scene_text, error)) {
      err << "laser-sandbox: " << error << "\n";
      return false;
    }
    in.scene_label = options.scene_path;
  }
  try {
    in.scene = ParseScene(in.scene_text, options.scene_path.empty() ? "built-in scene" : options.scene_path);
  } catch (const SceneError& e) {
    err << e.what() << "\n";
    return false;
  }
  if (options.seed) in.scene.seed = *options.seed;
  if (options.frames) in.scene.frames = *options.frames;
  in.warnings = in.scene.warnings;
  const std::vector<std::string> values =
      SceneValueWarnings(in.scene, options.scene_path.empty() ? "built-in scene" : options.scene_path);
  in.warnings.insert(in.warnings.end(), values.begin(), values.end());
  for (const std::string& warning : in.warnings) err << warning << "\n";

  if (!options.module_path.empty()) {
    in.module_path = options.module_path;
  } else if (!in.scene.module.empty()) {
    in.module_path =
        IsAbsolute(in.scene.module) ? in.scene.module : DirectoryOf(options.scene_path) + in.scene.module;
  }
  in.module_label = in.module_path.empty() ? "built-in module (as examples/laser.txt)" : in.module_path;
  if (options.module_path.empty() && !in.module_path.empty() &&
      Platform_PathExists(in.module_path.c_str()) == 0) {
    err << "laser-sandbox: " << in.module_path << ": no such module file (the scene " << in.scene_label
        << " names \"" << in.scene.module << "\")\n";
    return false;
  }
  if (!options.save_game_path.empty() && (options.save_at < 0 || options.save_at > in.scene.frames)) {
    err << "laser-sandbox: --at must name a frame from 0 to " << in.scene.frames << "\n";
    return false;
  }
  if (options.png_frame >= in.scene.frames) {
    err << "laser-sandbox: --png-frame must name a frame from 0 to " << in.scene.frames - 1 << "\n";
    return false;
  }
  return true;
}

// A saved game is checked in full before anything is built.
bool ReadGameToLoad(const Options& options, Inputs& in, std::ostream& err) {
  std::string bytes;
  std::string error;
  if (!ReadFileBytes(options.load_game_path, bytes, error) || !DecodeSavedGame(bytes, in.game, error)) {
    err << "laser-sandbox: " << options.load_game_path << ": refused: " << error << "\n";
    return false;
  }
  if (in.game.scene_fingerprint != in.scene_fingerprint) {
    err << "laser-sandbox: " << options.load_game_path << ": refused: saved with another scene\n";
    return false;
  }
  // The loaded run starts at the saved frame: an earlier --at would never be reached.
  if (!options.save_game_path.empty() && options.save_at < static_cast<std::int64_t>(in.game.frame)) {
    err << "laser-sandbox: --at " << options.save_at << " is before frame " << in.game.frame << ", where "
        << options.load_game_path << " goes on\n";
    return false;
  }
  return true;
}

}  // namespace

bool ReadInputs(const Options& options, Inputs& in, std::ostream& err) {
  if (!ReadScene(options, in, err)) return false;
  in.scene_fingerprint = Fnv1a64(in.scene_text.data(), in.scene_text.size());
  return options.load_game_path.empty() || ReadGameToLoad(options, in, err);
}

}  // namespace sandbox
