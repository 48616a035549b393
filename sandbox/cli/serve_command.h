#pragma once
// laser-sandbox --serve: the live page's server, started with a fresh token and its address
// printed, until Ctrl-C or SIGTERM ends it, its runs' processes and its port with it.

#include <ostream>
#include <string>

#include "cli/options.h"

namespace sandbox {

// program: the sandbox, started for the runs. The exit code when it could not start; once
// serving, until interrupted: then it cleans up and the program ends as interrupted.
int RunServe(const Options& options, const std::string& program, std::ostream& out, std::ostream& err);

}  // namespace sandbox
