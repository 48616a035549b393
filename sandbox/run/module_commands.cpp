#include "run/module_commands.h"

#include <sstream>

#include "../../_INCLUDE/weapon_class.h"
#include "formats/describe.h"
#include "run/console.h"
#include "run/module_save.h"
#include "run/teller.h"

namespace sandbox {
namespace {

// --save-module: the old file backed up, then the class saved over it. Nothing is written, no
// backup either, when the save is refused; the old file stays as it was when no backup is made.
OutcomeKind SaveModule(const RunRequest& request, vexObjClass& cls, std::ostream& listing, Teller& teller,
                       RunResult& result) {
  const std::string& path = request.save_module_path;
  std::string backup;
  std::string error;
  if (!SaveModuleFile(cls, path, backup, error)) {
    teller.Message(error);
    return OutcomeKind::Failed;
  }
  listing << "module file saved to " << path;
  if (!backup.empty()) listing << "; the old file is backed up as " << backup;
  listing << "\n";
  result.backup = backup;
  return OutcomeKind::Done;
}

}  // namespace

OutcomeKind RunModuleCommands(const RunRequest& request, vexObjClass& cls, Console& console, Teller& teller,
                              RunResult& result) {
  std::ostringstream listing;
  if (request.print_params) {
    console.To(listing);
    cls.PrintParams();
    listing << "\n";
    console.Restore();
    result.params = ParamFactsOf(cls);
  }
  const OutcomeKind kind = request.save_module_path.empty()
                               ? OutcomeKind::Done
                               : SaveModule(request, cls, listing, teller, result);
  result.listing = listing.str();
  return kind;
}

}  // namespace sandbox
