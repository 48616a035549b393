#pragma once
// A run's options written back as the arguments that ask for them (without the program), made
// from the option table: a sweep starts each child run with them.

#include <string>
#include <vector>

#include "cli/options.h"

namespace sandbox {

// Every option passed on to a child that differs from its default, as "--name=value" (a value
// may begin with a dash); then "--" and the positional paths, which may too. What only a sweep
// reads is left out.
std::vector<std::string> ChildCommandLine(const Options& options);
// The command line of a run alone, its figures line in place of the summary when it runs frames:
// what a worker is asked for it, and what repeats it by hand.
std::vector<std::string> ChildCommandLine(const RunRequest& run);

}  // namespace sandbox
