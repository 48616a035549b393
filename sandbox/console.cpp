/*
 * Writes console text to err and tracks an unfinished line, so that Diag() starts a fresh one.
 */
#include "console.h"

#include <string_view>

#include "../host/host_api.h"

namespace sandbox {

Console::Console(std::ostream& err) : err_(err) {
  ToErr();
}

Console::~Console() {
  host::SetEventListener(nullptr);
  // The sink from ToErr() captures this, so it is removed before the object goes.
  host::SetConsoleSink(nullptr);
  if (open_line_) err_ << "\n";
}

std::ostream& Console::Diag() {
  if (open_line_) err_ << "\n";
  open_line_ = false;
  return err_;
}

void Console::ToErr() {
  host::SetConsoleSink([this](std::string_view text) {
    err_ << text;
    if (!text.empty()) open_line_ = text.back() != '\n';
  });
}

}  // namespace sandbox
