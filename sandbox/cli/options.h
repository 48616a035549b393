#pragma once
// The command line's options, as parsed: what one invocation of laser-sandbox asks for, its run
// among them as the run takes it.

#include <string>
#include <vector>

#include "run/run_request.h"
#include "studies/sweep.h"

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
  SweepRequest sweep;    // seeds and sweeps: one run per seed and variant, on workers
  // The search: the values of the varied parameters that pass every goal on every seed.
  bool find = false;
  std::vector<std::string> varies;  // "key=low..high", "key.n=low..high"
  int budget = 1000;                // the most runs of a search
  std::string compare_module;       // a second module file: both runs side by side
  bool watch = false;               // run again whenever the scene or module file changes
  bool worker = false;              // a sweep's worker: the runs whose arguments come on stdin
  bool serve = false;               // the live page's server on 127.0.0.1
  int port = 0;                     // its port; 0: a free one the system picks
  bool version = false;             // print the version and the commit, and exit
};

}  // namespace sandbox
