#pragma once
// Two module files on the same scene and seed: one picture with both runs side by side, one
// report page with both on its timeline, and a summary with both columns and their differences.

#include <ostream>
#include <string>

#include "run/diagnostics.h"
#include "run/outcome.h"
#include "run/run_outputs.h"
#include "run/run_request.h"

namespace sandbox {

// How a comparison ended, and whether every goal of B passed (A's alone do not fail it).
struct Comparison {
  Outcome outcome;
  bool goals_passed = true;
};

// Runs request with its module (A) and with module_b (B); the request's picture and page are
// written once, for both; each run is recorded by outputs. The comparison goes to out, each
// side's goals after it.
Comparison Compare(const RunRequest& request, const RunOutputs& outputs, const std::string& module_b,
                   std::ostream& out, Diagnostics& diagnostics);

}  // namespace sandbox
