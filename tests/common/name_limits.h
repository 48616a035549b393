#pragma once
// Paths at the edges of the names a system takes, for the tests of every file the plug-in and
// the sandbox write.

#include <string>
#include <vector>

namespace wpl::testing {

// Paths in dir, each a file name of one letter repeated: on POSIX names of 1, 248, 249 and 255
// bytes (255 is a name's limit, whatever its folder); on Windows a short name and whole paths of
// 253, 254 and 255 characters (255 is a module file's limit, 259 the system's).
std::vector<std::string> PathsAtTheNameLimits(const std::string& dir);

}  // namespace wpl::testing
