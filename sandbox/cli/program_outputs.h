#pragma once
// The run's outputs this program writes: the picture's and the report page's.

#include "run/run_outputs.h"

namespace sandbox {

const RunOutputs& ProgramOutputs();

}  // namespace sandbox
