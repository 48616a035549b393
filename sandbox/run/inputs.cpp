/*
 * Gathers what a run needs and stops at the first input it cannot use, after telling the reason
 * through the Teller. ReadInputs goes in a fixed order: ReadScene loads the scene, applies the
 * overrides and settles the module path, then the scene text is hashed, and then ReadGameToLoad
 * compares a saved game with that hash. Each step fills part of the shared Inputs for the next, so
 * after a false result Inputs is only partly filled.
 */
#include "run/inputs.h"

#include "formats/builtin.h"
#include "formats/file_bytes.h"
#include "formats/module_lines.h"
#include "formats/warnings.h"
#include "os/files.h"
#include "run/teller.h"

namespace sandbox {
namespace {

// Keeps the last separator, so a file name can be appended directly: "scenes/room.json" gives
// "scenes/", and "room.json" gives an empty string, which leaves the name as it is.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Takes both kinds of slash and a drive letter, as in "C:\laser.txt".
bool IsAbsolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

// The module file and every --set after it: "examples/laser.txt + damage=40 + deflects=2".
std::string ModuleLabel(const std::string& module_path, const std::vector<std::string>& settings) {
  std::string label = module_path.empty() ? "built-in module (as examples/laser.txt)" : module_path;
  for (const std::string& setting : settings) {
    const ModuleLine line = ReadModuleLine(setting);
    // A setting that has no value is shown as its text.
    label += " + " + (line.has_value ? line.key + "=" + line.value : line.text);
  }
  return label;
}

// A scene given where the module file goes would read as a page of malformed lines: said in one.
bool ModuleIsNoScene(const Inputs& in, const RunRequest& request, Teller& teller) {
  std::string text;
  std::string error;
  if (!ReadFileBytes(in.module_path, text, error) || !LooksLikeScene(text)) return true;  // the reader tells
  teller.Message(in.module_path + ": a scene, not a module file: " +
                 (request.module_path.empty() ? "the scene " + in.scene_label + " names it as its \"module\""
                                              : std::string("give it as the scene, without -m")));
  return false;
}

// The scene with the command line's overrides, the module file's path, and the frame options checked
// against the scene.
bool ReadScene(const RunRequest& request, Inputs& in, Teller& teller) {
  std::string error;
  if (request.scene_path.empty()) {
    in.scene_text = kBuiltinScene;
    in.scene_label = "built-in scene (as examples/room.json)";
  } else {
    if (!ReadFileBytes(request.scene_path, in.scene_text, error)) {
      teller.Message(error);
      return false;
    }
    in.scene_label = request.scene_path;
  }
  // Warnings found before the parse failed travel in the exception; they are told first, then the
  // error.
  try {
    in.scene = ParseScene(in.scene_text, request.scene_path.empty() ? "built-in scene" : request.scene_path);
  } catch (const SceneError& e) {
    for (const std::string& warning : e.Warnings()) teller.Line(warning);
    teller.Error(e.what());
    return false;
  }
  // Overrides go in before the value warnings and the frame checks below, so those judge the seed
  // and frames that will be used. scene_text stays as read, so an override does not change the
  // fingerprint.
  if (request.seed) in.scene.seed = *request.seed;
  if (request.frames) in.scene.frames = *request.frames;
  in.warnings = in.scene.warnings;
  const std::vector<std::string> values =
      SceneValueWarnings(in.scene, request.scene_path.empty() ? "built-in scene" : request.scene_path);
  in.warnings.insert(in.warnings.end(), values.begin(), values.end());
  for (const std::string& warning : in.warnings) teller.Line(warning);

  // The command line's module wins and is used as given. One named by the scene is relative to the
  // scene file: "laser.txt" in "scenes/room.json" becomes "scenes/laser.txt". With neither, the
  // path stays empty, which means the built-in module.
  if (!request.module_path.empty()) {
    in.module_path = request.module_path;
  } else if (!in.scene.module.empty()) {
    in.module_path =
        IsAbsolute(in.scene.module) ? in.scene.module : DirectoryOf(request.scene_path) + in.scene.module;
  }
  in.module_label = ModuleLabel(in.module_path, request.settings);
  // Covers only a path that came from the scene, so the message can say which scene names it.
  if (request.module_path.empty() && !in.module_path.empty() &&
      Platform_PathKind(in.module_path.c_str()) == kPathMissing) {
    teller.Message(in.module_path + ": no such module file (the scene " + in.scene_label + " names \"" +
                   in.scene.module + "\")");
    return false;
  }
  // Before anything reads it: a pipe would hang the run, and a save after it.
  if (!in.module_path.empty() && Platform_PathKind(in.module_path.c_str()) == kPathOther) {
    teller.Message(in.module_path + ": cannot read the module file: it is not a regular file");
    return false;
  }
  // Opens the module file, so it must come after the test for a regular file above.
  if (!in.module_path.empty() && !ModuleIsNoScene(in, request, teller)) return false;
  // A save may be at the frame count itself, while a picture needs a frame that is run: with 90
  // frames --at goes up to 90 and --png-frame up to 89.
  if (!request.save_game_path.empty() && (request.save_at < 0 || request.save_at > in.scene.frames)) {
    teller.Message("--at must name a frame from 0 to " + std::to_string(in.scene.frames));
    return false;
  }
  if (request.png_frame >= in.scene.frames) {
    teller.Message("--png-frame must name a frame from 0 to " + std::to_string(in.scene.frames - 1));
    return false;
  }
  return true;
}

// A saved game is checked in full before anything is built.
bool ReadGameToLoad(const RunRequest& request, Inputs& in, Teller& teller) {
  std::string bytes;
  std::string error;
  // Decoding runs only if the read succeeded, and whichever step fails leaves its reason in error.
  if (!ReadFileBytes(request.load_game_path, bytes, error) || !DecodeSavedGame(bytes, in.game, error)) {
    teller.Message(request.load_game_path + ": refused: " + error);
    return false;
  }
  // ReadInputs must have set the scene's fingerprint by now. It covers the text byte for byte, so
  // even a changed space in the scene makes an older save count as another scene's.
  if (in.game.scene_fingerprint != in.scene_fingerprint) {
    teller.Message(request.load_game_path + ": refused: saved with another scene");
    return false;
  }
  // The loaded run starts at the saved frame: an earlier --at would never be reached.
  if (!request.save_game_path.empty() && request.save_at < static_cast<std::int64_t>(in.game.frame)) {
    teller.Message("--at " + std::to_string(request.save_at) + " is before frame " +
                   std::to_string(in.game.frame) + ", where " + request.load_game_path + " goes on");
    return false;
  }
  return true;
}

}  // namespace

bool ReadInputs(const RunRequest& request, Inputs& in, Teller& teller) {
  if (!ReadScene(request, in, teller)) return false;
  // Comes after ReadScene, which fills scene_text for the built-in scene too, and before the saved
  // game is checked against it.
  in.scene_fingerprint = Fnv1a64(in.scene_text.data(), in.scene_text.size());
  return request.load_game_path.empty() || ReadGameToLoad(request, in, teller);
}

}  // namespace sandbox
