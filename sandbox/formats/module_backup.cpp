#include "formats/module_backup.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "../../_INCLUDE/zorObjClass.h"
#include "../../beside/backup_name.h"
#include "../../beside/beside.h"
#include "../../engine/platform.h"
#include "formats/output_file.h"
#include "os/files.h"

namespace sandbox {
namespace {

// The count-th backup name of path at time t (1: the time stamp's own).
std::string BackupName(const std::string& path, const PlatformTime& t, int count = 1) {
  std::string name(path.size() + 64, '\0');
  backup_name::Form(path.c_str(), t, count, name.data(), name.size());
  return name.c_str();
}

// The backup names of path at time t that something has, in the order a backup takes them, up
// to the first free one.
std::vector<std::string> NamesTaken(const std::string& path, const PlatformTime& t) {
  std::vector<std::string> names;
  for (int count = 1; count <= backup_name::kMostNames; ++count) {
    std::string name = BackupName(path, t, count);
    if (Platform_PathKind(name.c_str()) == kPathMissing) break;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

std::string BackupModuleFile(vexObjClass& cls, const std::string& path, const std::string& plugin_path) {
  // The class stamps the name with the time it copies at, one of the two read around the call,
  // and takes the first free name of that second: the one that was not there before is its.
  PlatformTime before{};
  Platform_GetLocalTime(&before);
  const std::vector<std::string> taken = NamesTaken(path, before);
  if (cls.backup_file(plugin_path.c_str()) == 0) return {};
  PlatformTime after{};
  Platform_GetLocalTime(&after);
  for (const PlatformTime& t : {before, after}) {
    // Looked for under the name the sandbox holds, whatever form the class was handed.
    for (const std::string& name : NamesTaken(path, t)) {
      if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
  }
  return {};
}

std::string CopyModuleBackup(const std::string& path) {
  PlatformTime now{};
  Platform_GetLocalTime(&now);
  auto copy = std::make_unique<beside::Draft>();
  if (!beside::CreateCopy(*copy, path.c_str(), path.c_str(), beside::Names::kUtf8)) return {};
  std::string name(path.size() + 64, '\0');
  if (!backup_name::Place(*copy, path.c_str(), now, name.data(), name.size())) return {};
  return name.c_str();
}

std::optional<std::string> ModuleSaveRefusal(const std::string& path) {
  const int kind = Platform_PathKind(path.c_str());
  if (kind == kPathOther) return "it is not a regular file";
  if (kind == kPathUnknown) return "it cannot be looked at";
  if (!beside::MayWrite(path.c_str(), beside::Names::kUtf8)) return "this user may not write it";
  if (Platform_IsReadOnly(path.c_str()) != 0) return "it is marked read-only";
  // The backup and the saved file are both made beside it, through a link only to this user's file.
  if (const std::optional<std::string> refused = OutputRefusal(path))
    return refused->empty() ? "no file can be made in its folder" : *refused;
  return std::nullopt;
}

std::string BackupFailure(const std::string& path) {
  if (OutputRefusal(path)) return "no file can be made in its folder";
  PlatformTime now{};
  Platform_GetLocalTime(&now);
  return "the path is too long for the backup's name " + BackupName(path, now);
}

}  // namespace sandbox
