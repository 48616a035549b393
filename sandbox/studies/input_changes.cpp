/*
 * Flattens the old and the new text of each input file into a list of key and value texts and
 * reports where the two lists differ. WithInputs gathers the texts, reading from disk just the
 * files it was given no text for. InputChanges takes both texts of a file through KeysOf, which
 * tries JSON before module lines.
 */
#include "studies/input_changes.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "formats/file_bytes.h"
#include "formats/module_lines.h"

namespace sandbox {
namespace {

constexpr const char* kNone = "(none)";

using Keys = std::vector<std::pair<std::string, std::string>>;  // key, value text, in the file's order

// A key set twice keeps its first place in the list and takes the later value, so each key is
// listed once.
void Set(Keys& keys, const std::string& key, const std::string& value) {
  const auto at = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key; });
  if (at != keys.end()) {
    at->second = value;  // the last one counts, as the reader takes it
  } else {
    keys.emplace_back(key, value);
  }
}

// An array of plain values (a position, a color) is one value; objects and other arrays are walked.
bool IsLeaf(const nlohmann::json& j) {
  // An empty object has no members to walk, so it yields no key; an empty array is a leaf with the
  // text [].
  if (j.is_object()) return false;
  if (!j.is_array()) return true;
  return std::none_of(j.begin(), j.end(),
                      [](const nlohmann::json& e) { return e.is_object() || e.is_array(); });
}

// {"targets":[{"health":5}]} is walked down to one key, targets[0].health, with the value 5. dump
// keeps a string's quotes, so 5 and "5" count as different values.
void SceneKeys(const nlohmann::json& j, const std::string& path, Keys& keys) {
  if (IsLeaf(j)) {
    Set(keys, path, j.dump());
    return;
  }
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) SceneKeys(value, path.empty() ? key : path + "." + key, keys);
    return;
  }
  for (std::size_t i = 0; i < j.size(); ++i) SceneKeys(j[i], path + "[" + std::to_string(i) + "]", keys);
}

// "key = value" lines, keys in any case; comments and other lines are no key.
void ModuleKeys(const std::string& text, Keys& keys) {
  for (const ModuleLine& line : ReadModuleLines(text)) {
    if (line.Comment() || !line.has_value || line.key.empty()) continue;
    std::string key = line.key;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    Set(keys, key, line.value);
  }
}

Keys KeysOf(const std::string& text) {
  Keys keys;
  // Text that is not JSON comes back discarded instead of throwing. A bare number does parse, but
  // is neither object nor array, so it is read as lines too.
  const nlohmann::json scene = nlohmann::json::parse(text, nullptr, false);
  if (!scene.is_discarded() && scene.is_structured()) {
    SceneKeys(scene, "", keys);
  } else {
    ModuleKeys(text, keys);
  }
  return keys;
}

const std::string* Find(const Keys& keys, const std::string& key) {
  for (const auto& [k, value] : keys) {
    if (k == key) return &value;
  }
  return nullptr;
}

const std::string* TextOf(const InputTexts& texts, const std::string& path) {
  for (const auto& [file, text] : texts) {
    if (file == path) return &text;
  }
  return nullptr;
}

}  // namespace

InputTexts WithInputs(InputTexts texts, const std::vector<std::string>& paths) {
  InputTexts kept;
  for (const std::string& path : paths) {
    if (const std::string* text = TextOf(texts, path)) {
      kept.emplace_back(path, *text);
      continue;
    }
    std::string bytes;
    std::string error;
    if (ReadFileBytes(path, bytes, error)) kept.emplace_back(path, bytes);
  }
  return kept;
}

std::vector<InputChange> InputChanges(const InputTexts& before, const InputTexts& now) {
  std::vector<InputChange> changes;
  for (const auto& [file, text] : now) {
    const std::string* old_text = TextOf(before, file);
    // A file without an earlier text reports no change, rather than all its keys as new.
    if (old_text == nullptr || *old_text == text) continue;
    const Keys old_keys = KeysOf(*old_text);
    const Keys keys = KeysOf(text);
    // Values are compared as text: 10 becoming 10.0 is a change.
    for (const auto& [key, value] : keys) {
      const std::string* old_value = Find(old_keys, key);
      if (old_value == nullptr || *old_value != value)
        changes.push_back({file, key, old_value ? *old_value : kNone, value});
    }
    for (const auto& [key, value] : old_keys) {
      if (Find(keys, key) == nullptr) changes.push_back({file, key, value, kNone});
    }
  }
  return changes;
}

}  // namespace sandbox
