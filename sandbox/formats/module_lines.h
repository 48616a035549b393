#pragma once
// The lines of a module file as every reader of them sees one: the blanks at either end (spaces,
// tabs and the CR a CRLF file leaves) are not part of it; a line that starts with `//` is a
// comment; "key = value" is split at the first `=`, each side without its blanks. What a line
// must hold to be good is its reader's to say.

#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The characters a module line's parts are trimmed of.
inline constexpr std::string_view kModuleBlanks = " \t\r";

// text without the blanks at its ends.
std::string TrimBlanks(std::string_view text);

struct ModuleLine {
  int number = 0;          // from 1 in its text
  std::string text;        // the line without the blanks at its ends
  bool has_value = false;  // it holds a `=`: key and value are the text either side of the first
  std::string key;
  std::string value;

  bool Blank() const { return text.empty(); }
  bool Comment() const { return text.starts_with("//"); }
};

ModuleLine ReadModuleLine(std::string_view raw, int number = 0);
// Every line of text, split at each line feed; a last line feed ends the last line, it does not
// start another.
std::vector<ModuleLine> ReadModuleLines(std::string_view text);

}  // namespace sandbox
