#pragma once
// Outputs are checked before the run, so a long run does not end in "cannot write".

#include <string>

namespace sandbox {

// True when path can be created or written; an existing file keeps its bytes, and a file made
// only to find out is removed again.
bool CanWriteFile(const std::string& path);

}  // namespace sandbox
