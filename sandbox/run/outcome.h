#pragma once
// How a run, or a study made of runs, ended, and the messages that say why. Only the command
// line turns an outcome into an exit code.

#include <string>
#include <vector>

namespace sandbox {

enum class OutcomeKind {
  Done,
  BadInput,  // the scene, module file, saved game or options cannot be used
  Failed,    // the run could not be made or finished
};

struct Outcome {
  OutcomeKind kind = OutcomeKind::Done;
  // The errors and the program's own messages, in the order told; without the program's prefix.
  std::vector<std::string> messages;

  bool Done() const { return kind == OutcomeKind::Done; }
};

}  // namespace sandbox
