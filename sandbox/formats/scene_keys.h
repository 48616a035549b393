#pragma once
// Keys of a scene file that the scene reader never asked for: mistyped or misplaced fields,
// which would otherwise be silently ignored. A scene refused before it was read to its end is
// searched against every key its kinds of object may hold instead.

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

namespace sandbox {

struct UnknownKey {
  std::string path;            // of the object that holds it: "", "shots[0]"
  std::string key;             // as written
  std::string nearest;         // the known key it is most likely meant to be; empty: none close
  bool nearest_given = false;  // the object holds the nearest key too

  std::string Path() const { return path.empty() ? key : path + "." + key; }
  // "label: warning: path.key: unknown key; did you mean "near"?"
  std::string Warning(const std::string& label) const;
};

// The keys the reader asked for, by the path of the object it asked ("", "camera", "shots[0]").
class AskedKeys {
 public:
  void Note(const std::string& path, const std::string& key) { asked_[path].insert(key); }
  // A warning for each key never asked for, in the objects the reader looked into.
  std::vector<std::string> Unknown(const nlohmann::json& root, const std::string& label) const;
  std::vector<UnknownKey> UnknownKeys(const nlohmann::json& root) const;

 private:
  std::map<std::string, std::set<std::string>> asked_;
};

// Every key an object of each kind may hold, by the path of the object with its indices dropped
// ("", "camera", "shots[]", "targets[].box").
using KeyVocabulary = std::map<std::string, std::set<std::string>>;

// The keys of root, at any depth, that the vocabulary does not hold for their kind of object.
std::vector<UnknownKey> KeysOutsideVocabulary(const nlohmann::json& root, const KeyVocabulary& vocabulary);

}  // namespace sandbox
