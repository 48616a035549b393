#pragma once
// The program's messages on stderr: the one place that words them with the program's name.

#include <functional>
#include <ostream>
#include <string_view>

#include "run/diagnostics.h"

namespace sandbox {

// One message of the program's own, on a line of its own.
void WriteMessage(std::ostream& err, std::string_view text);

// body's exit code; an exception that leaves it is told as a message and gives kExitFailure, so
// none leaves the program.
int RunGuarded(std::ostream& err, const std::function<int()>& body);

// A run's diagnostics on one stream, in the order told.
class StreamDiagnostics : public Diagnostics {
 public:
  explicit StreamDiagnostics(std::ostream& err) : err_(err) {}
  void Text(std::string_view text) override { err_ << text; }
  void Message(std::string_view text) override { WriteMessage(err_, text); }

 private:
  std::ostream& err_;
};

}  // namespace sandbox
