#pragma once
// One whole run, from the plug-in load to the last output: a request in, a result out. What it
// finds on the way is told to the diagnostics as it goes; its picture and page are written by the
// outputs it is handed.

#include "run/diagnostics.h"
#include "run/run_outputs.h"
#include "run/run_request.h"
#include "run/run_result.h"

namespace sandbox {

RunResult Run(const RunRequest& request, const RunOutputs& outputs, Diagnostics& diagnostics);

}  // namespace sandbox
