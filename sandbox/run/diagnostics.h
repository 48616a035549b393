#pragma once
// Where a run says what it finds, as it finds it: text as it is (the engine's console, warnings,
// a reader's errors that name their file) and the program's own messages, which the command line
// words with the program's prefix. Both go to one stream in the order told.

#include <string_view>

namespace sandbox {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Text as it is, line breaks included.
  virtual void Text(std::string_view text) = 0;
  // One line of the program's own, without its prefix or line break.
  virtual void Message(std::string_view text) = 0;
};

// Tells nothing: for a run whose caller reads its outcome alone.
class NoDiagnostics : public Diagnostics {
 public:
  void Text(std::string_view) override {}
  void Message(std::string_view) override {}
};

}  // namespace sandbox
