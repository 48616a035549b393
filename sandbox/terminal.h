#pragma once
// Whether standard error is an interactive terminal (progress lines go only there).

namespace sandbox {
bool StderrIsTerminal();
}  // namespace sandbox
