#pragma once
// A run's side of its Diagnostics: closes the engine console's open line before anything of the
// run's own, and keeps the errors and messages for the run's outcome.

#include <string>
#include <string_view>
#include <vector>

#include "run/diagnostics.h"
#include "run/outcome.h"

namespace sandbox {

class Teller {
 public:
  explicit Teller(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
  Teller(const Teller&) = delete;
  Teller& operator=(const Teller&) = delete;

  // The engine's console text; it begins with its line break, so its last line stays open.
  void Console(std::string_view text);
  // A line that names its own source (a warning), on a line of its own, control bytes escaped.
  void Line(std::string_view line);
  // A reader's error that names its file: told as Line, kept for the outcome.
  void Error(std::string_view line);
  // One of the program's own messages: told, and kept for the outcome.
  void Message(std::string_view text);
  // Ends the console's open line, if one is open.
  void CloseLine();

  // The errors and messages told so far; the teller starts again empty.
  std::vector<std::string> TakeMessages();
  // Tells message, and ends with kind and every message so far.
  Outcome End(OutcomeKind kind, std::string_view message);

 private:
  Diagnostics& diagnostics_;
  bool open_line_ = false;
  std::vector<std::string> messages_;
};

}  // namespace sandbox
