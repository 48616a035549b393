/*
 * Two passes run over the outputs, the first against the inputs and the second for writability, so
 * a clash with an input is reported even when an earlier output cannot be written. Empty paths are
 * skipped in both.
 */
#include "run/output_check.h"

#include <optional>

#include "formats/output_file.h"
#include "os/files.h"

namespace sandbox {

OutcomeKind CheckOutputs(std::initializer_list<NamedFile> outputs, std::initializer_list<NamedFile> inputs,
                         std::string& error) {
  for (const NamedFile& output : outputs) {
    if (output.path.empty()) continue;
    for (const NamedFile& input : inputs) {
      if (input.path.empty() || Platform_SameFile(output.path.c_str(), input.path.c_str()) == 0) continue;
      error = output.path + ": refused: " + output.what + " would replace " + input.what + " " + input.path;
      return OutcomeKind::BadInput;
    }
  }
  for (const NamedFile& output : outputs) {
    if (output.path.empty()) continue;
    const std::optional<std::string> refused = OutputRefusal(output.path);
    if (!refused) continue;
    // A refusal can carry an empty reason; the message then ends without a colon.
    error = output.path + ": cannot create " + output.what + (refused->empty() ? "" : ": " + *refused);
    return OutcomeKind::Failed;
  }
  return OutcomeKind::Done;
}

}  // namespace sandbox
