/*
 * Passes console text and the run's own lines to one Diagnostics, tracking whether the console
 * left a line open.
 */
#include "run/teller.h"

#include <utility>

#include "formats/terminal_text.h"

namespace sandbox {

void Teller::Console(std::string_view text) {
  diagnostics_.Text(text);
  // Empty text leaves the flag alone, since it neither opens nor ends a line.
  if (!text.empty()) open_line_ = text.back() != '\n';
}

void Teller::CloseLine() {
  if (open_line_) diagnostics_.Text("\n");
  open_line_ = false;
}

void Teller::Line(std::string_view line) {
  CloseLine();
  std::string text = TerminalText(line);
  text += '\n';
  diagnostics_.Text(text);
}

void Teller::Error(std::string_view line) {
  Line(line);
  // Kept as given; only the told copy is escaped.
  messages_.emplace_back(line);
}

void Teller::Message(std::string_view text) {
  CloseLine();
  diagnostics_.Message(text);
  messages_.emplace_back(text);
}

Outcome Teller::End(OutcomeKind kind, std::string_view message) {
  // Told first, so that it is the last of the messages taken below.
  Message(message);
  return Outcome{kind, TakeMessages()};
}

std::vector<std::string> Teller::TakeMessages() {
  return std::exchange(messages_, {});
}

}  // namespace sandbox
