#include "cli/messages.h"

namespace sandbox {

void WriteMessage(std::ostream& err, std::string_view text) {
  err << "laser-sandbox: " << text << "\n";
}

}  // namespace sandbox
