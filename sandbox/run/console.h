#pragma once
// The engine's console and the sandbox's diagnostics on one stream. Console texts begin with
// their line break, so a diagnostic first closes the console's open line, and so does the end.

#include <ostream>

namespace sandbox {

// Hooks the engine's console to err while it lives; unhooks the console and the event listener
// when it goes, so neither outlives the run's streams and objects.
class Console {
 public:
  // engine_lines false: the engine's own lines ("Creating object: ...") are dropped.
  explicit Console(std::ostream& err, bool engine_lines = true);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The stream for a diagnostic, on a line of its own.
  std::ostream& Diag();
  // Hands the engine's console back to err (or to nothing, without engine lines) after another
  // sink had it.
  void ToErr();

 private:
  std::ostream& err_;
  bool engine_lines_;
  bool open_line_ = false;
};

}  // namespace sandbox
