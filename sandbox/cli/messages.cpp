/*
 * Words the program's own messages and turns an exception that escapes a body of work into one of
 * them plus a failure exit code.
 */
#include "cli/messages.h"

#include <exception>
#include <string>

#include "studies/exit_codes.h"

namespace sandbox {

void WriteMessage(std::ostream& err, std::string_view text) {
  err << "laser-sandbox: " << text << "\n";
}

int RunGuarded(std::ostream& err, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    WriteMessage(err, std::string("stopped by an internal error: ") + e.what());
  } catch (...) {
    WriteMessage(err, "stopped by an internal error");
  }
  // Reached only through a catch.
  return kExitFailure;
}

}  // namespace sandbox
