#pragma once
// The engine's console on the run's teller while a Console lives: console texts begin with their
// line break, so the teller closes the open line before a diagnostic, and so does the end.

#include <ostream>

namespace sandbox {

class Teller;

// Unhooks the console and the event listener when it goes, so neither outlives the run's
// teller and objects.
class Console {
 public:
  // engine_lines false: the engine's own lines ("Creating object: ...") are dropped.
  explicit Console(Teller& teller, bool engine_lines = true);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Hands the engine's console to out until Restore (--print-params).
  void To(std::ostream& out);
  // Hands the engine's console back to the teller (or to nothing, without engine lines).
  void Restore();

 private:
  Teller& teller_;
  bool engine_lines_;
};

}  // namespace sandbox
