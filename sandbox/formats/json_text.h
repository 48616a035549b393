#pragma once
// JSON as text, for every file and line the sandbox writes: a string that is not UTF-8 (bytes of
// a module file, a command-line value, a path) is written with U+FFFD for each bad byte, never
// thrown on. Valid text is written unchanged.

#include <nlohmann/json.hpp>
#include <string>

namespace sandbox {

// indent as nlohmann::json::dump takes it: -1 for one line.
inline std::string JsonText(const nlohmann::json& json, int indent = -1) {
  return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sandbox
