/*
 * Splits text into numbered lines and each line at its equals sign, with one trimming routine for
 * every part.
 */
#include "formats/module_lines.h"

namespace sandbox {

std::string TrimBlanks(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(kModuleBlanks);
  if (begin == std::string_view::npos) return {};
  // For " ab\r" begin is 1 and the last kept index 2, so the length is 2 - 1 + 1 = 2.
  return std::string(text.substr(begin, text.find_last_not_of(kModuleBlanks) - begin + 1));
}

ModuleLine ReadModuleLine(std::string_view raw, int number) {
  ModuleLine line;
  line.number = number;
  line.text = TrimBlanks(raw);
  const std::size_t eq = line.text.find('=');
  if (eq == std::string::npos) return line;
  line.has_value = true;
  const std::string_view text = line.text;
  line.key = TrimBlanks(text.substr(0, eq));
  line.value = TrimBlanks(text.substr(eq + 1));
  return line;
}

std::vector<ModuleLine> ReadModuleLines(std::string_view text) {
  std::vector<ModuleLine> lines;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(ReadModuleLine(text.substr(start, end - start), ++number));
    // Steps over the line feed: for "a\n" start becomes 2, the text's size, and the loop ends
    // after one line.
    start = end + 1;
  }
  return lines;
}

}  // namespace sandbox
