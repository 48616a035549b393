#pragma once
// --watch: run, wait for the scene or module file to change, run again and say what moved;
// Ctrl-C ends it.

#include <ostream>

#include "run/app.h"

namespace sandbox {

// The last run's exit code once Ctrl-C ends the watch.
int RunWatch(const Options& options, std::ostream& out, std::ostream& err, const char* argv0 = nullptr);

// The figures that differ between two runs, one line each ("  explosions  33 -> 40"), or a line
// that says nothing changed.
void WriteChanges(std::ostream& out, const RunCapture& before, const RunCapture& now);

}  // namespace sandbox
