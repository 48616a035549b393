/*
 * Holds a library open for the object's lifetime, so the factory and whatever it made must not be
 * used after it.
 */
#pragma once
// The built plug-in, loaded the way the engine loads it.

#include <string>

class vexObjClass;

namespace wpl::testing {

using CreateObjClassFn = vexObjClass* (*)();

class PluginLibrary {
 public:
  explicit PluginLibrary(const std::string& path = WPL_PLUGIN_PATH);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // True even when Factory is null: the library opened but does not export CreateObjClass.
  bool Loaded() const { return library_ != nullptr; }
  const std::string& Error() const { return error_; }
  CreateObjClassFn Factory() const { return factory_; }

 private:
  void* library_ = nullptr;
  CreateObjClassFn factory_ = nullptr;
  std::string error_;
};

}  // namespace wpl::testing
