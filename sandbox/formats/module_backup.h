#pragma once
// The class's backup of a module file before it is overwritten, with the name it was given.

#include <string>

class vexObjClass;

namespace sandbox {

// Backs up path through the class (a no-op when it does not exist); the backup's name, or empty
// when none was made.
std::string BackupModuleFile(vexObjClass& cls, const std::string& path);

}  // namespace sandbox
