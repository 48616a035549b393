#include "formats/scene_keys.h"

#include <nlohmann/json.hpp>

#include "formats/nearest_key.h"

namespace sandbox {

std::vector<std::string> AskedKeys::Unknown(const nlohmann::json& root, const std::string& label) const {
  std::vector<std::string> warnings;
  Walk(root, "", label, warnings);
  return warnings;
}

void AskedKeys::Walk(const nlohmann::json& object, const std::string& path, const std::string& label,
                     std::vector<std::string>& warnings) const {
  const auto found = asked_.find(path);
  if (found == asked_.end() || !object.is_object()) return;
  const std::set<std::string>& asked = found->second;
  for (const auto& [key, value] : object.items()) {
    const std::string key_path = path.empty() ? key : path + "." + key;
    if (asked.count(key) == 0) {
      const std::string nearest = NearestKey(key, {asked.begin(), asked.end()});
      warnings.push_back(label + ": warning: " + key_path + ": unknown key" + DidYouMean(nearest));
      continue;
    }
    if (value.is_object()) Walk(value, key_path, label, warnings);
    if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) {
        Walk(value[i], key_path + "[" + std::to_string(i) + "]", label, warnings);
      }
    }
  }
}

}  // namespace sandbox
