/*
 * Brings the weapon plug-in up in two stages and takes it down again. Open must return Done before
 * Configure is called, because Configure works on the opened class and the stored module path. The
 * warnings of each reading step collect in one list. The member trail_ is set only once its class
 * is registered, so the destructor can tell by it how far the setup got.
 */
#include "run/loaded_weapon.h"

#include "../../_INCLUDE/weapon_class.h"
#include "../../host/host_api.h"
#include "formats/builtin.h"
#include "formats/module_reader.h"
#include "formats/settings.h"
#include "formats/warnings.h"
#include "run/teller.h"

namespace sandbox {
namespace {

constexpr const char* kClassName = "laser";
constexpr const char* kModuleName = "wpLaser";

}  // namespace

LoadedWeapon::~LoadedWeapon() {
  if (trail_ == nullptr) return;  // the plug-in closes itself
  host::ResetWorld();
  plugin_.Close();
  // The registry was given a raw pointer, so the entry has to go before the object is freed.
  host::UnregisterClass(FlyEffectTrail::kName);
  trail_.reset();
}

OutcomeKind LoadedWeapon::Open(const std::string& plugin_path, const std::string& module_path,
                               Teller& teller) {
  if (!plugin_.Open(plugin_path)) {
    teller.Message(plugin_.Error());
    return OutcomeKind::Failed;
  }
  if (plugin_.Weapon() == nullptr) {
    teller.Message(plugin_path + ": the plug-in's class is not a weapon");
    return OutcomeKind::Failed;
  }
  module_path_ = module_path;
  plugin_.Setup(kClassName, module_path.c_str(), kModuleName);
  return OutcomeKind::Done;
}

OutcomeKind LoadedWeapon::Configure(const std::string& module_label, const std::vector<std::string>& settings,
                                    Teller& teller) {
  // Module file first, then the --set values: each all or nothing, each told as it reads.
  const auto accepted = [this, &teller](const ModuleReadResult& read, const char* what) {
    for (const std::string& warning : read.warnings) teller.Line(warning);
    warnings_.insert(warnings_.end(), read.warnings.begin(), read.warnings.end());
    for (const std::string& error : read.errors) teller.Error(error);
    if (!read.Ok()) teller.Message(std::string(what) + " has errors; nothing was changed");
    return read.Ok();
  };
  const ModuleReadResult read = module_path_.empty()
                                    ? ReadModuleText(Class(), kBuiltinModule, "built-in laser.txt")
                                    : ReadModuleFile(Class(), module_path_);
  // A rejected module file ends the setup before the --set values are tried and before anything is
  // registered.
  if (!accepted(read, "the module file")) return OutcomeKind::BadInput;
  char text[PARAM_TEXT_SIZE];
  // The values are captured between the two reads, so they show the module file's result without
  // the --set values. The list ends at the first null parameter; the buffer is reused, and each
  // entry keeps its own copy.
  for (int i = 0; const vexParam* param = Class().GetParam(i); ++i) {
    param->GetValueText(text);
    file_values_.emplace_back(param->name, text);
  }
  if (!accepted(ApplySettings(Class(), settings), "--set")) return OutcomeKind::BadInput;

  std::unique_ptr<FlyEffectTrail, TrailDeleter> trail(new (__FILE__, __LINE__) FlyEffectTrail);
  if (trail == nullptr) {
    teller.Message("out of memory");
    return OutcomeKind::Failed;
  }
  trail->Setup(FlyEffectTrail::kName, "", "flyeffect", nullptr);
  host::RegisterClass(FlyEffectTrail::kName, trail.get());
  // Moving the pointer does not move the object, so the address just registered stays valid.
  trail_ = std::move(trail);
  // After the fly-effect class is registered: a fly_effect naming it is no mistake.
  // The label names the --set values too.
  const std::vector<std::string> warnings = ClassValueWarnings(Class(), module_label, kModuleName);
  for (const std::string& warning : warnings) teller.Line(warning);
  warnings_.insert(warnings_.end(), warnings.begin(), warnings.end());
  // Starting comes last, when the parameters are final and the fly effect can be found by name.
  plugin_.Start();
  return OutcomeKind::Done;
}

}  // namespace sandbox
