#pragma once
// What --version prints: the project's one version number and the commit the program was built
// from, both fixed when the build is configured.

#include <string>

namespace sandbox {

// "laser-sandbox 0.1.0 (commit 0123456789ab)"; the commit is "unknown" outside a clone and ends
// in "+changes" when tracked files differed from it.
std::string VersionLine();

}  // namespace sandbox
