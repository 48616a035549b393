#pragma once
// One whole sandbox run, from the plug-in load to the last output, callable in-process.

#include <ostream>

#include "cli/options.h"

namespace sandbox {

struct RunCapture;

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a run that could not be made or finished
constexpr int kExitUsage = 2;    // bad input: scene, module file, saved game, options

// out takes the summary and listings, err the diagnostics. argv0 locates the default plug-in.
int RunSandbox(const Options& options, std::ostream& out, std::ostream& err, const char* argv0 = nullptr);

}  // namespace sandbox
