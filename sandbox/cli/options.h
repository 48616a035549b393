#pragma once
// The command line's options, as parsed: what one invocation of laser-sandbox asks for, its run
// among them as the run takes it.

#include <string>
#include <vector>

#include "run/run_request.h"

namespace sandbox {

// The picture is written unless the command line says otherwise.
inline RunRequest CommandLineRun() {
  RunRequest run;
  run.png_path = "sandbox.png";
  return run;
}

struct Options {
  RunRequest run =
      CommandLineRun();  // what the run is asked for; an empty plug-in: the one beside the program
  bool figures = false;  // one JSON line of figures instead of the summary
  // Seeds and sweeps: one run per seed and variant, in child processes.
  std::string seeds;                 // "1..20", "3,5,9"
  std::vector<std::string> sweeps;   // "key=v1,v2,..."
  int jobs = 0;                      // runs at once; 0: one per core
  int time_limit = 300;              // seconds a run may take before it is ended
  std::string table_format = "csv";  // "csv" or "json"
  std::string table_path;
  std::string rank;            // the figure that ranks variants of equal pass rate: "FIGURE" or "FIGURE:low"
  std::string compare_module;  // a second module file: both runs side by side
  bool watch = false;          // run again whenever the scene or module file changes
  bool worker = false;         // a sweep's worker: the runs whose arguments come on stdin
  bool serve = false;          // the live page's server on 127.0.0.1
  int port = 0;                // its port; 0: a free one the system picks
  bool test_crash = false;     // for testing: the run crashes before it starts
  bool test_hang = false;      // for testing: the run never ends, until it is ended
  bool version = false;        // print the version and the commit, and exit
};

}  // namespace sandbox
