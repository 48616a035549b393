#pragma once
// The command line's options, as parsed: what one invocation of laser-sandbox asks for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

struct Options {
  std::string scene_path;   // empty: the built-in scene
  std::string module_path;  // empty: the scene's "module", else the built-in module
  std::string plugin_path;  // empty: the plug-in beside the program
  std::string events_path;
  bool events_draw = false;
  std::string html_path;                 // the report page; empty: none
  std::string png_path = "sandbox.png";  // empty: no picture
  int png_frame = -1;
  std::string save_game_path;
  int save_at = -1;
  std::string load_game_path;
  bool print_params = false;
  std::string save_module_path;
  std::optional<std::uint32_t> seed;
  std::optional<int> frames;
  bool progress = false;
  // For testing: the nth tracked allocation, or entity creation, of the run fails (0: none).
  // Either one set prints the run's counts of both to err at the end.
  std::optional<int> fail_allocation;
  std::optional<int> fail_entity;
  std::vector<std::string> settings;    // "key=value", read after the module file
  std::vector<std::string> expect;      // goals over the run's figures
  bool verbose = false;                 // the engine's console lines on stderr
  std::optional<std::string> describe;  // describe the parameters (empty: all) and exit
  bool figures = false;                 // one JSON line of figures instead of the summary
  // Seeds and sweeps: one run per seed and variant, in child processes.
  std::string seeds;                 // "1..20", "3,5,9"
  std::vector<std::string> sweeps;   // "key=v1,v2,..."
  int jobs = 0;                      // runs at once; 0: one per core
  int time_limit = 300;              // seconds a run may take before it is ended
  std::string table_format = "csv";  // "csv" or "json"
  std::string table_path;
  std::string rank;  // the figure that ranks variants of equal pass rate: "FIGURE" or "FIGURE:low"
  // The search: the values of the varied parameters that pass every goal on every seed.
  bool find = false;
  std::vector<std::string> varies;  // "key=low..high", "key.n=low..high"
  int budget = 1000;                // the most runs of a search
  std::string compare_module;       // a second module file: both runs side by side
  bool watch = false;               // run again whenever the scene or module file changes
  bool worker = false;              // a sweep's worker: the runs whose arguments come on stdin
  bool serve = false;               // the live page's server on 127.0.0.1
  int port = 0;                     // its port; 0: a free one the system picks
  bool test_crash = false;          // for testing: the run crashes before it starts
  bool test_hang = false;           // for testing: the run never ends, until it is ended
  bool version = false;             // print the version and the commit, and exit
};

}  // namespace sandbox
