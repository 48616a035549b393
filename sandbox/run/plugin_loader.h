#pragma once
// Loads a weapon plug-in the way the engine does and owns what it made: the library, the
// class object (deleted at the end) and the class's reference.

#include <string>

class vexObjClass;
class vexWeaponClass;

namespace sandbox {

// The plug-in beside this program, libwp_laser.so (wp_laser.dll on Windows), or else the one in
// an installed tree's library folder.
std::string DefaultPluginPath(const char* argv0);

class Plugin {
 public:
  Plugin() = default;
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // Opens the library and makes a class object with CreateObjClass; false with Error() set.
  bool Open(const std::string& path);
  // Setup with the module file's path, module name and no next module.
  void Setup(const char* name, const char* file, const char* module);
  // Create (sorts the parameters) and the first AddRef.
  void Start();
  // Release, delete the class object and close the library; safe to call twice.
  void Close();

  vexObjClass* Class() const { return class_; }
  // The class as a weapon, or null when it does not identify as one.
  vexWeaponClass* Weapon() const { return weapon_; }
  const std::string& Error() const { return error_; }

 private:
  void* library_ = nullptr;
  vexObjClass* class_ = nullptr;
  vexWeaponClass* weapon_ = nullptr;
  bool referenced_ = false;
  std::string error_;
};

}  // namespace sandbox
