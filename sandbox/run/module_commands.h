#pragma once
// The commands that read or save the class's parameters instead of running the scene:
// --print-params lists them (as the class prints them, and as facts for the caller), and
// --save-module saves the class over the module file, the old one backed up.

#include "run/outcome.h"
#include "run/run_request.h"
#include "run/run_result.h"

class vexObjClass;

namespace sandbox {

class Console;
class Teller;

// The listing and the facts go into result; a save that cannot be made is told and Failed.
OutcomeKind RunModuleCommands(const RunRequest& request, vexObjClass& cls, Console& console, Teller& teller,
                              RunResult& result);

}  // namespace sandbox
