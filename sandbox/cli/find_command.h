#pragma once
// --find on the command line: the options as a search, its answer printed with the command that
// repeats it, the values saved with --save-module. Exit 0 when values passed, 3 when none did.

#include <ostream>
#include <string>

#include "cli/options.h"

namespace sandbox {

// program is the sandbox to start the workers from; argv0 the name the repeat command gives it.
// Interrupted by Ctrl-C or SIGTERM, the program ends as interrupted once the search has cleaned up.
int RunFind(const Options& options, const std::string& program, const char* argv0, std::ostream& out,
            std::ostream& err);

}  // namespace sandbox
