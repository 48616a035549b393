#pragma once
// The command line read in-process, as the program reads it, with what the parser printed.

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace wpl::testing {

struct Parsed {
  std::optional<int> code;  // none: the program goes on to run
  sandbox::Options options;
  std::string out;
  std::string err;
};

inline Parsed Parse(const std::vector<std::string>& args) {
  Parsed parsed;
  std::ostringstream out;
  std::ostringstream err;
  parsed.code = sandbox::ParseCommandLine(args, parsed.options, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

}  // namespace wpl::testing
