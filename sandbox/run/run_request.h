#pragma once
// What one run is asked for: its inputs, the files it writes, what it gathers for its caller,
// and the commands that replace the scene's frames.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The files a run reads its scene, module and plug-in from.
struct RunSources {
  std::string scene_path;   // empty: the built-in scene
  std::string module_path;  // empty: the scene's "module", else the built-in module
  std::string plugin_path;
};

struct RunRequest : RunSources {
  std::optional<std::uint32_t> seed;  // instead of the scene's
  std::optional<int> frames;          // instead of the scene's
  std::vector<std::string> settings;  // "key=value", read after the module file
  std::vector<std::string> expect;    // goals, judged after the scene's own
  bool engine_lines = false;          // the engine's console lines among the diagnostics
  bool progress = false;              // a progress line on the terminal

  // Files written; empty: none.
  std::string png_path;
  int png_frame = -1;  // -1: the last frame that drew anything
  std::string events_path;
  bool events_draw = false;
  std::string html_path;
  std::string save_game_path;
  int save_at = -1;
  std::string load_game_path;  // the game to go on from
  // Checked with the outputs before the run; its caller writes it from the goals' verdicts.
  std::string junit_path;

  // Gathered into the result for a caller that draws or pages the run itself.
  bool gather_picture = false;
  bool gather_page = false;

  // Commands: the class's parameters instead of the scene's frames.
  bool print_params = false;
  std::string save_module_path;
  std::optional<std::string> describe;  // describe the parameters (empty: all)

  // For testing: the nth tracked allocation, or entity creation, of the run fails (0: none).
  // Either one set adds the run's counts of both as the last message.
  std::optional<int> fail_allocation;
  std::optional<int> fail_entity;
  // For testing a runner of runs: the run crashes before it starts, or never ends until ended.
  bool test_crash = false;
  bool test_hang = false;
};

// A request of those sources and nothing else asked.
inline RunRequest SourcesOnly(const RunSources& sources) {
  RunRequest request;
  static_cast<RunSources&>(request) = sources;
  return request;
}

}  // namespace sandbox
