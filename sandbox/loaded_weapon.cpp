/*
 * Brings the laser plug-in up in a fixed order: open it, set up its class, read the module over
 * that, register the trail fly-effect class, then start. Each failure reports to the console and
 * returns an exit code at once. The destructor undoes the registration only if Load got that far.
 */
#include "loaded_weapon.h"

#include "../_INCLUDE/weapon_class.h"
#include "../host/host_api.h"
#include "app.h"
#include "builtin.h"
#include "console.h"
#include "module_reader.h"

namespace sandbox {
namespace {

constexpr const char* kClassName = "laser";
constexpr const char* kModuleName = "wpLaser";

}  // namespace

LoadedWeapon::~LoadedWeapon() {
  // trail_ is set only after the class is registered, so null means there is nothing to
  // unregister.
  if (trail_ == nullptr) return;  // the plug-in closes itself
  host::ResetWorld();
  plugin_.Close();
  // Registration handed out a bare pointer to the trail, so the name is withdrawn before the
  // object is freed.
  host::UnregisterClass(FlyEffectTrail::kName);
  trail_.reset();
}

int LoadedWeapon::Load(const std::string& plugin_path, const std::string& module_path, Console& console) {
  if (!plugin_.Open(plugin_path)) {
    console.Diag() << "laser-sandbox: " << plugin_.Error() << "\n";
    return kExitFailure;
  }
  if (plugin_.Weapon() == nullptr) {
    console.Diag() << "laser-sandbox: " << plugin_path << ": the plug-in's class is not a weapon\n";
    return kExitFailure;
  }
  plugin_.Setup(kClassName, module_path.c_str(), kModuleName);
  const ModuleReadResult read = module_path.empty()
                                    ? ReadModuleText(Class(), kBuiltinModule, "built-in laser.txt")
                                    : ReadModuleFile(Class(), module_path);
  for (const std::string& warning : read.warnings) console.Diag() << warning << "\n";
  // Stored before the error check, so they are kept even when the module is refused.
  warnings_ = read.warnings;
  for (const std::string& error : read.errors) console.Diag() << error << "\n";
  if (!read.Ok()) {
    console.Diag() << "laser-sandbox: the module file has errors; nothing was changed\n";
    return kExitUsage;
  }

  std::unique_ptr<FlyEffectTrail, TrailDeleter> trail(new (__FILE__, __LINE__) FlyEffectTrail);
  if (trail == nullptr) {
    console.Diag() << "laser-sandbox: out of memory\n";
    return kExitFailure;
  }
  trail->Setup(FlyEffectTrail::kName, "", "flyeffect", nullptr);
  host::RegisterClass(FlyEffectTrail::kName, trail.get());
  trail_ = std::move(trail);
  plugin_.Start();
  return kExitOk;
}

}  // namespace sandbox
