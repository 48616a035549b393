#pragma once
// Options that do not go together, in one table: a command line that gives any of them is refused
// before anything runs, with a message that names both options.

#include <string>
#include <vector>

namespace sandbox {

// The message for the first refusal that applies to the options given (by their long names,
// "--png"), without the program's prefix; empty when none does.
std::string FirstRefusal(const std::vector<std::string>& given);

}  // namespace sandbox
