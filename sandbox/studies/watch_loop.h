#pragma once
// --watch: run, wait for the scene or module file to change, run again and say what changed in
// them and what moved; Ctrl-C ends it.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "run/diagnostics.h"
#include "run/outcome.h"
#include "run/run_result.h"
#include "studies/input_changes.h"

namespace sandbox {

// Runs run_once, then again on every change of files (after a finished run, of the files it
// read). The last run's outcome once Ctrl-C ends the watch.
Outcome Watch(std::vector<std::string> files, const std::function<RunResult()>& run_once, std::ostream& out,
              Diagnostics& diagnostics);

// What changed between two runs, one line each: first the inputs' keys
// ("  damage  20 -> 45  (laser.txt)"), then the figures that moved ("  explosions  33 -> 40"); or a
// line that says nothing changed.
void WriteChanges(std::ostream& out, const RunTally& before, const RunTally& now,
                  const std::vector<InputChange>& inputs = {});

}  // namespace sandbox
