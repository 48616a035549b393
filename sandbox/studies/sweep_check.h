#pragma once
// A sweep's keys and values checked before any run, in this process: a key that names no
// parameter of the laser, or a value the module-file reader refuses, is the sweep's mistake and
// is told as one, naming the sweep ("--sweep damage=10,x: bad number 'x' for damage").

#include <optional>
#include <string>
#include <vector>

#include "run/outcome.h"
#include "run/run_request.h"

namespace sandbox {

// request is the sweep's run as given (its module file and --set values); sweeps as the option
// gives them. A BadInput outcome with the message for the first mistake; none when the sweep's
// keys and values are good, or when the check could not tell (a bad scene or module file, a
// plug-in that does not load: the runs report those as they always do).
std::optional<Outcome> CheckSweepValues(const RunRequest& request, const std::vector<std::string>& sweeps);

}  // namespace sandbox
