#pragma once
// The command line read into Options by the option table: mistyped options, bad values and
// options that do not go together are refused here, before anything runs.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace sandbox {

// args are the arguments after the program's name; options start as the defaults. No value:
// options hold what the command line asks for and the program goes on. Otherwise the program ends
// with that exit code: 0 after --help or --version (on out), 2 for a refused command line (its message on
// err).
std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace sandbox
