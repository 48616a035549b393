#pragma once
// What changed in a run's input files between two runs, key by key: a scene's fields by their
// path ("targets[0].health"), a module file's parameters by their key. For --watch, which names
// the edit before the figures it moved.

#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// The text of each file a run read, by its path; a file that cannot be read has none.
using InputTexts = std::vector<std::pair<std::string, std::string>>;

struct InputChange {
  std::string file;
  std::string key;     // "damage", "targets[0].health"
  std::string before;  // "(none)" for a key that was not there
  std::string now;     // "(none)" for a key that is gone
};

// texts with the files of paths it lacks read and added, and those not in paths left out.
InputTexts WithInputs(InputTexts texts, const std::vector<std::string>& paths);
// In now's order of files; a module file's keys in its order, a scene's by their names; then the
// keys that are gone.
std::vector<InputChange> InputChanges(const InputTexts& before, const InputTexts& now);

}  // namespace sandbox
