#pragma once
// The engine's module-file reader: `key = value` lines and `//` comments as Save writes them,
// read into a class's parameter records. All or nothing: a file with any error changes nothing.

#include <string>
#include <vector>

class vexObjClass;

namespace sandbox {

struct ModuleReadResult {
  std::vector<std::string> errors;    // "file:line: message"
  std::vector<std::string> warnings;  // unknown keys and kinds that have no text form
  int changed = 0;                    // values that differed and were written

  bool Ok() const { return errors.empty(); }
};

// Text whose first line that is neither blank nor a comment reads "key = value" with a one-word
// key: a module file, wherever it was given.
bool LooksLikeModuleText(const std::string& text);

// label names the file in messages.
ModuleReadResult ReadModuleText(vexObjClass& cls, const std::string& text, const std::string& label);
ModuleReadResult ReadModuleFile(vexObjClass& cls, const std::string& path);

}  // namespace sandbox
