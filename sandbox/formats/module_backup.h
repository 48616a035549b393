#pragma once
// The class's backup of a module file before it is overwritten, with the name it was given, and
// the checks that come before it: a save that cannot be made leaves no backup behind.

#include <optional>
#include <string>

class vexObjClass;

namespace sandbox {

// Backs up path through the class, which is handed the same path in its own form, plugin_path
// (a no-op when it does not exist); the backup's name, or empty when none was made.
std::string BackupModuleFile(vexObjClass& cls, const std::string& path, const std::string& plugin_path);
inline std::string BackupModuleFile(vexObjClass& cls, const std::string& path) {
  return BackupModuleFile(cls, path, path);
}
// The same copy under the same name, made by the sandbox itself (written whole or not at all),
// for a path the class cannot open; the backup's name, or empty when none was made.
std::string CopyModuleBackup(const std::string& path);

// Why the module file at path must not be saved over, or nullopt: not a regular file, one this
// user may not write or marked read-only, a folder where no file can be made.
std::optional<std::string> ModuleSaveRefusal(const std::string& path);
// Why BackupModuleFile made no copy of the existing file at path.
std::string BackupFailure(const std::string& path);

}  // namespace sandbox
