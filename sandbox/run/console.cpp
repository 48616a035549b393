#include "run/console.h"

#include <string_view>

#include "../../host/host_api.h"

namespace sandbox {

Console::Console(std::ostream& err, bool engine_lines) : err_(err), engine_lines_(engine_lines) {
  ToErr();
}

Console::~Console() {
  host::SetEventListener(nullptr);
  host::SetConsoleSink(nullptr);
  if (open_line_) err_ << "\n";
}

std::ostream& Console::Diag() {
  if (open_line_) err_ << "\n";
  open_line_ = false;
  return err_;
}

void Console::ToErr() {
  if (!engine_lines_) {
    host::SetConsoleSink([](std::string_view) {});
    return;
  }
  host::SetConsoleSink([this](std::string_view text) {
    err_ << text;
    if (!text.empty()) open_line_ = text.back() != '\n';
  });
}

}  // namespace sandbox
