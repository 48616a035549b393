/*
 * Routes the engine's console by replacing the host's sink with one for the teller, a caller's
 * stream or nothing.
 */
#include "run/console.h"

#include <string_view>

#include "../../host/host_api.h"
#include "run/teller.h"

namespace sandbox {

Console::Console(Teller& teller, bool engine_lines) : teller_(teller), engine_lines_(engine_lines) {
  Restore();
}

Console::~Console() {
  host::SetEventListener(nullptr);
  host::SetConsoleSink(nullptr);
  teller_.CloseLine();
}

void Console::To(std::ostream& out) {
  // The sink holds out by reference, so out must live until Restore or the destructor replaces it.
  host::SetConsoleSink([&out](std::string_view text) { out << text; });
}

void Console::Restore() {
  if (!engine_lines_) {
    host::SetConsoleSink([](std::string_view) {});
    return;
  }
  host::SetConsoleSink([this](std::string_view text) { teller_.Console(text); });
}

}  // namespace sandbox
