/*
 * Walks a parsed JSON tree and collects the keys that a lookup does not know for the object
 * holding them. Walk does the search; the two public searches differ only in the lookup they pass
 * it, AskedKeys matching exact paths and KeysOutsideVocabulary matching paths with their indices
 * dropped.
 */
#include "formats/scene_keys.h"

#include <nlohmann/json.hpp>

#include "formats/nearest_key.h"

namespace sandbox {
namespace {

// The keys known in the object at path, or null when its keys are not to be searched.
using KnownAt = std::function<const std::set<std::string>*(const std::string& path)>;

void Walk(const nlohmann::json& object, const std::string& path, const KnownAt& known_at,
          std::vector<UnknownKey>& unknown) {
  const std::set<std::string>* known = known_at(path);
  // A null set stops the descent here, so objects nested in one that was never looked into are not
  // searched either. Array elements that are not objects end here too.
  if (known == nullptr || !object.is_object()) return;
  for (const auto& [key, value] : object.items()) {
    const std::string key_path = path.empty() ? key : path + "." + key;
    if (known->count(key) == 0) {
      UnknownKey found{path, key, NearestKey(key, {known->begin(), known->end()})};
      found.nearest_given = !found.nearest.empty() && object.contains(found.nearest);
      unknown.push_back(std::move(found));
      // Nothing below an unknown key is searched: a mistyped object gives one entry, not one for
      // each field inside it.
      continue;
    }
    if (value.is_object()) Walk(value, key_path, known_at, unknown);
    if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) {
        Walk(value[i], key_path + "[" + std::to_string(i) + "]", known_at, unknown);
      }
    }
  }
}

// "shots[2].muzzle" -> "shots[].muzzle"
std::string WithoutIndices(const std::string& path) {
  std::string kind;
  for (std::size_t i = 0; i < path.size(); ++i) {
    kind += path[i];
    // Moves to just before the ']' so that the loop's own step lands on it: "shots[12]" keeps '[',
    // skips "12" and copies ']'. Each '[' needs a ']' after it.
    if (path[i] == '[') i = path.find(']', i) - 1;
  }
  return kind;
}

}  // namespace

std::string UnknownKey::Warning(const std::string& label) const {
  return label + ": warning: " + Path() + ": unknown key" + DidYouMean(nearest);
}

std::vector<UnknownKey> AskedKeys::UnknownKeys(const nlohmann::json& root) const {
  std::vector<UnknownKey> unknown;
  Walk(
      root, "",
      [this](const std::string& path) {
        const auto found = asked_.find(path);
        return found == asked_.end() ? nullptr : &found->second;
      },
      unknown);
  return unknown;
}

std::vector<std::string> AskedKeys::Unknown(const nlohmann::json& root, const std::string& label) const {
  std::vector<std::string> warnings;
  for (const UnknownKey& key : UnknownKeys(root)) warnings.push_back(key.Warning(label));
  return warnings;
}

std::vector<UnknownKey> KeysOutsideVocabulary(const nlohmann::json& root, const KeyVocabulary& vocabulary) {
  std::vector<UnknownKey> unknown;
  Walk(
      root, "",
      [&vocabulary](const std::string& path) {
        const auto found = vocabulary.find(WithoutIndices(path));
        return found == vocabulary.end() ? nullptr : &found->second;
      },
      unknown);
  return unknown;
}

}  // namespace sandbox
