#pragma once
// The live page: its HTML with its controls script inlined (sandbox/serve/live.html, live.js),
// embedded when the program is built. It plays each run in the report page the run wrote.

#include <string>

namespace sandbox {
std::string LivePage();
}  // namespace sandbox
