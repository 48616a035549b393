/*
 * Opens the library and looks up its factory once, in the constructor; a failure at either step
 * leaves the factory null and the reason in the error text.
 */
#include "plugin_library.h"

#include "../../host/platform.h"

namespace wpl::testing {

PluginLibrary::PluginLibrary(const std::string& path) {
  library_ = Platform_OpenLibrary(path.c_str());
  if (library_ == nullptr) {
    error_ = Platform_LibraryError();
    return;
  }
  factory_ = reinterpret_cast<CreateObjClassFn>(Platform_GetSymbol(library_, "CreateObjClass"));
  if (factory_ == nullptr) error_ = "CreateObjClass not exported";
}

PluginLibrary::~PluginLibrary() {
  if (library_ != nullptr) Platform_CloseLibrary(library_);
}

}  // namespace wpl::testing
