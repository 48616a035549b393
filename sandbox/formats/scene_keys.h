#pragma once
// Keys of a scene file that the scene reader never asked for: mistyped or misplaced fields,
// which would otherwise be silently ignored.

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

namespace sandbox {

// The keys the reader asked for, by the path of the object it asked ("", "camera", "shots[0]").
class AskedKeys {
 public:
  void Note(const std::string& path, const std::string& key) { asked_[path].insert(key); }
  // "label: warning: path.key: unknown key; did you mean "near"?" for each key never asked for.
  std::vector<std::string> Unknown(const nlohmann::json& root, const std::string& label) const;

 private:
  void Walk(const nlohmann::json& object, const std::string& path, const std::string& label,
            std::vector<std::string>& warnings) const;

  std::map<std::string, std::set<std::string>> asked_;
};

}  // namespace sandbox
