#include "cli/unknown_option.h"

#include <algorithm>
#include <cctype>

namespace sandbox {

std::string FirstUnknownOption(const std::vector<std::string>& args, const std::vector<std::string>& known) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    // "-1" and "-0.5" are values; an option starts with a letter after its dashes.
    const std::size_t dashes = arg.rfind("--", 0) == 0 ? 2 : (arg.rfind('-', 0) == 0 ? 1 : 0);
    if (dashes == 0 || arg.size() == dashes || !std::isalpha(static_cast<unsigned char>(arg[dashes])))
      continue;
    const std::string name = dashes == 1 ? arg.substr(0, 2) : arg.substr(0, arg.find('='));  // "-mfile"
    if (std::find(known.begin(), known.end(), name) == known.end()) return name;
  }
  return {};
}

}  // namespace sandbox
