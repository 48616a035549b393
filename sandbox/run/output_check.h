#pragma once
// Outputs are checked before the run, so a long run does not end in "cannot write", and no
// output replaces one of the run's own inputs.

#include <initializer_list>
#include <string>

#include "run/outcome.h"

namespace sandbox {

// A file of the run, and what to call it in an error ("the picture", "the scene").
struct NamedFile {
  const std::string& path;
  const char* what;
};

// Done when every output with a path can be written and is none of the inputs (compared as
// files, whatever their spelling); otherwise error says which: BadInput for an output that is an
// input, Failed for one that cannot be written. Existing outputs keep their bytes.
OutcomeKind CheckOutputs(std::initializer_list<NamedFile> outputs, std::initializer_list<NamedFile> inputs,
                         std::string& error);

}  // namespace sandbox
