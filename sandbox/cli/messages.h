#pragma once
// The program's messages on stderr: the one place that words them with the program's name.

#include <ostream>
#include <string_view>

#include "run/diagnostics.h"

namespace sandbox {

// One message of the program's own, on a line of its own.
void WriteMessage(std::ostream& err, std::string_view text);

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
