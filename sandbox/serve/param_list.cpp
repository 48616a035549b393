/*
 * Joins two texts by key into the JSON the live page builds its controls from. KindLines first
 * turns the descriptions into a map from key to kind and unit. ParamList then walks the listing,
 * so the order of the controls is the listing's, and looks each key up in that map and in the
 * sensible ranges.
 */
#include "serve/param_list.h"

#include <map>
#include <sstream>

#include "formats/describe.h"

namespace sandbox {
namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// key -> "kind, unit" from the descriptions: a key line, then indented lines "  kind      ...".
std::map<std::string, std::string> KindLines(const std::string& descriptions) {
  std::map<std::string, std::string> kinds;
  std::istringstream lines(descriptions);
  std::string key;
  for (std::string line; std::getline(lines, line);) {
    // An unindented line opens a new key, and the indented lines after it belong to that key until
    // the next one.
    if (!line.empty() && line[0] != ' ') key = Trimmed(line);
    constexpr std::string_view kKind = "  kind ";
    if (!key.empty() && line.compare(0, kKind.size(), kKind) == 0)
      kinds[key] = Trimmed(line.substr(kKind.size()));
  }
  return kinds;
}

}  // namespace

nlohmann::json ParamList(const std::string& listing, const std::string& descriptions) {
  const std::map<std::string, std::string> kinds = KindLines(descriptions);
  nlohmann::json params = nlohmann::json::array();
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // " 4: damage = 20"
    const std::size_t colon = line.find(": ");
    // The search starts at the colon, so the first " = " after the order number splits the line
    // and a later one stays in the value. In the example the colon is at 2 and the equals at 10,
    // which gives the 6 characters "damage" and then "20".
    const std::size_t equals = line.find(" = ", colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || equals == std::string::npos) continue;
    const std::string key = line.substr(colon + 2, equals - colon - 2);
    std::string value = line.substr(equals + 3);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const auto kind = kinds.find(key);
    // A key without a description still gets a control, as plain text with no unit.
    const std::string described = kind == kinds.end() ? "text" : kind->second;
    const std::size_t comma = described.find(", ");
    nlohmann::json param = {{"key", key},
                            {"value", value},
                            {"kind", described.substr(0, comma)},
                            {"unit", comma == std::string::npos ? "" : described.substr(comma + 2)}};
    if (const std::optional<SensibleRange> range = SensibleRangeOf(key)) {
      param["low"] = range->bounds.low;
      param["high"] = range->bounds.high;
      param["range"] = range->text;
    }
    params.push_back(param);
  }
  return params;
}

}  // namespace sandbox
