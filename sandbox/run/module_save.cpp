#include "run/module_save.h"

#include <cstdio>
#include <optional>

#include "../../_INCLUDE/zorObjClass.h"
#include "../../beside/beside.h"
#include "formats/module_backup.h"
#include "os/files.h"

namespace sandbox {
namespace {

// Room for any path the plug-in's own calls can take.
constexpr std::size_t kAnsiPathSize = beside::kPathSize;

#if defined(_WIN32)
constexpr const char* kSeparators = "\\/";
#else
constexpr const char* kSeparators = "/";
#endif

// The path's folder with its last separator ("C:\\" stays a root), empty for a bare name.
std::string FolderPrefix(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The class saves its own file at ansi, the plug-in's form of path; the backup too.
bool SaveByTheClass(vexObjClass& cls, const std::string& path, const char* ansi, bool existed,
                    std::string& backup, std::string& error) {
  backup = existed ? BackupModuleFile(cls, path, ansi) : std::string();
  if (existed && backup.empty()) {
    error = path + ": the module file was not saved: the old file could not be backed up (" +
            BackupFailure(path) + ")";
    return false;
  }
  if (cls.Save(ansi) == 0) {
    error = path + ": the module file could not be saved";
    return false;
  }
  return true;
}

// The class saves to a fresh file of a plain name in path's folder, named as the plug-in can
// open it; the backup and the rename into place are the sandbox's.
bool SaveThroughTemporary(vexObjClass& cls, const std::string& path, bool existed, std::string& backup,
                          std::string& error) {
  const std::string folder = FolderPrefix(path);
  char ansi_folder[kAnsiPathSize] = "";
  if (!folder.empty() && Platform_AnsiFolder(folder.c_str(), ansi_folder, sizeof ansi_folder) == 0) {
    error = path +
            ": the module file cannot be saved by the plug-in: the name has characters outside the system's "
            "code page; choose another name";
    return false;
  }
  backup = existed ? CopyModuleBackup(path) : std::string();
  if (existed && backup.empty()) {
    error = path + ": the module file was not saved: the old file could not be backed up (" +
            BackupFailure(path) + ")";
    return false;
  }
  beside::Draft made;
  if (!beside::Reserve(made, (folder + "module").c_str(), beside::Names::kUtf8)) {
    error = path + ": the module file could not be saved: no file can be made in its folder";
    return false;
  }
  const std::string temp = made.name;
  const std::string ansi_temp = ansi_folder + temp.substr(folder.size());
  if (cls.Save(ansi_temp.c_str()) == 0 ||
      !beside::Replace(temp.c_str(), path.c_str(), beside::Names::kUtf8)) {
    beside::Remove(temp.c_str(), beside::Names::kUtf8);
    error = path + ": the module file could not be saved";
    return false;
  }
  return true;
}

}  // namespace

bool SaveModuleFile(vexObjClass& cls, const std::string& path, std::string& backup, std::string& error) {
  backup.clear();
  if (const std::optional<std::string> refused = ModuleSaveRefusal(path)) {
    error = path + ": the module file could not be saved: " + *refused;
    return false;
  }
  const bool existed = Platform_PathKind(path.c_str()) == kPathRegularFile;
  char ansi[kAnsiPathSize];
  if (Platform_AnsiPath(path.c_str(), ansi, sizeof ansi) != 0)
    return SaveByTheClass(cls, path, ansi, existed, backup, error);
  return SaveThroughTemporary(cls, path, existed, backup, error);
}

}  // namespace sandbox
