/*
 * Builds paths in dir with short and near-limit lengths; it creates no files.
 */
#include "name_limits.h"

namespace wpl::testing {

std::vector<std::string> PathsAtTheNameLimits(const std::string& dir) {
  std::vector<std::string> paths;
#if defined(_WIN32)
  paths.push_back(dir + "/p");
  for (const std::size_t length : {253u, 254u, 255u}) {
    // The length covers the whole path: a 20-character dir gets 232 letters for 253. The guard
    // keeps the unsigned subtraction from wrapping.
    if (dir.size() + 2 <= length) paths.push_back(dir + "/" + std::string(length - dir.size() - 1, 'p'));
  }
#else
  // These lengths count the name alone, without dir.
  for (const std::size_t length : {1u, 248u, 249u, 255u})
    paths.push_back(dir + "/" + std::string(length, 'p'));
#endif
  return paths;
}

}  // namespace wpl::testing
