#pragma once
// Two module files on the same scene and seed: one picture with both runs side by side, one
// report page with both on its timeline, and a summary with both columns and their differences.

#include <ostream>

#include "run/app.h"

namespace sandbox {

// Runs options with its module (A) and with options.compare_module (B).
int RunCompare(const Options& options, std::ostream& out, std::ostream& err, const char* argv0 = nullptr);

}  // namespace sandbox
