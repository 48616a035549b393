#pragma once
// The weapon plug-in as a run uses it: loaded, its module file read, started, with the sandbox's
// fly-effect class registered beside it; torn down when the object goes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "run/fly_effect_trail.h"
#include "run/outcome.h"
#include "run/plugin_loader.h"

class vexObjClass;
class vexWeaponClass;

namespace sandbox {

class Teller;

// Beams point at their class, so the teardown empties the world first, then closes the class,
// then its fly effect.
class LoadedWeapon {
 public:
  LoadedWeapon() = default;
  ~LoadedWeapon();
  LoadedWeapon(const LoadedWeapon&) = delete;
  LoadedWeapon& operator=(const LoadedWeapon&) = delete;

  // Opens the plug-in and sets its class up for the module file (empty path: the built-in one);
  // the class holds its defaults. Anything but Done has been told.
  OutcomeKind Open(const std::string& plugin_path, const std::string& module_path, Teller& teller);
  // Reads the module file, then the --set values, into the class (each all or nothing), warns of
  // values most likely not meant, registers the fly-effect class and starts the plug-in.
  // module_label names the module file and the --set values in warnings.
  OutcomeKind Configure(const std::string& module_label, const std::vector<std::string>& settings,
                        Teller& teller);

  vexObjClass& Class() const { return *plugin_.Class(); }
  vexWeaponClass& Weapon() const { return *plugin_.Weapon(); }
  FlyEffectTrail& Trail() const { return *trail_; }
  // What the module file reader, the --set values and the class's values warned of.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // Each parameter's key and value text as the module file left them: before the --set values.
  const std::vector<std::pair<std::string, std::string>>& FileValues() const { return file_values_; }

 private:
  // The fly-effect class lives in a tracked block like every class the registry holds.
  struct TrailDeleter {
    void operator()(FlyEffectTrail* trail) const { DestroyObject(trail); }
  };

  Plugin plugin_;
  std::unique_ptr<FlyEffectTrail, TrailDeleter> trail_;  // set once registered
  std::string module_path_;
  std::vector<std::string> warnings_;
  std::vector<std::pair<std::string, std::string>> file_values_;
};

}  // namespace sandbox
