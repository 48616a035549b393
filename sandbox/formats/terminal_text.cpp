/*
 * Copies text byte by byte, replacing control bytes other than tab with a four-character escape,
 * such as \x1B for byte 27.
 */
#include "formats/terminal_text.h"

#include <cstdio>

namespace sandbox {

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7F) || byte == '\t') {
      out.push_back(c);
      continue;
    }
    // Four characters and the closing NUL.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out.append(escaped);
  }
  return out;
}

}  // namespace sandbox
