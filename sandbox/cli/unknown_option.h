#pragma once
// Mistyped options are refused by name, before anything else reads the command line: otherwise
// "--frmaes 10" would end as a scene path or a value.

#include <string>
#include <vector>

namespace sandbox {

// The first argument that looks like an option ("-x", "--name", "--name=value") and is none of
// known (spelled with their dashes), or empty. Arguments after "--" are not options.
std::string FirstUnknownOption(const std::vector<std::string>& args, const std::vector<std::string>& known);

}  // namespace sandbox
