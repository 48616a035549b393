#pragma once
// Text from files and the command line as it may go to a terminal: NUL, escape and the other
// control bytes written as \xHH, so a name cannot move the cursor, clear the screen or end a
// line. Tabs and every other byte are kept.

#include <string>
#include <string_view>

namespace sandbox {

std::string TerminalText(std::string_view text);

}  // namespace sandbox
