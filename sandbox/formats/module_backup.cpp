#include "formats/module_backup.h"

#include <cstdio>

#include "../../_INCLUDE/zorObjClass.h"
#include "../../beside/beside.h"
#include "../../engine/platform.h"
#include "formats/file_bytes.h"
#include "formats/output_file.h"
#include "os/files.h"

namespace sandbox {
namespace {

// The name backup_file gives a copy made at that local time.
std::string BackupName(const std::string& path, const PlatformTime& t) {
  char suffix[96];
  std::snprintf(suffix, sizeof suffix, ".%dy%02dm%02dd_%02d_%02d_%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return path + suffix;
}

}  // namespace

std::string BackupModuleFile(vexObjClass& cls, const std::string& path, const std::string& plugin_path) {
  // The class stamps the name with the time it copies at: one of the two read around the call.
  PlatformTime before{};
  Platform_GetLocalTime(&before);
  if (cls.backup_file(plugin_path.c_str()) == 0) return {};
  PlatformTime after{};
  Platform_GetLocalTime(&after);
  for (const PlatformTime& t : {after, before}) {
    const std::string name = BackupName(path, t);
    // Looked for under the name the sandbox holds, whatever form the class was handed.
    if (Platform_PathKind(name.c_str()) == kPathRegularFile) return name;
  }
  return {};
}

std::string CopyModuleBackup(const std::string& path) {
  std::string bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error)) return {};
  PlatformTime now{};
  Platform_GetLocalTime(&now);
  const std::string name = BackupName(path, now);
  return WriteFileBytes(name, bytes, error) ? name : std::string();
}

std::optional<std::string> ModuleSaveRefusal(const std::string& path) {
  const int kind = Platform_PathKind(path.c_str());
  if (kind == kPathOther) return "it is not a regular file";
  if (kind == kPathUnknown) return "it cannot be looked at";
  if (!beside::MayWrite(path.c_str(), beside::Names::kUtf8)) return "this user may not write it";
  if (Platform_IsReadOnly(path.c_str()) != 0) return "it is marked read-only";
  // The backup and the saved file are both made beside it.
  if (OutputRefusal(path)) return "no file can be made in its folder";
  return std::nullopt;
}

std::string BackupFailure(const std::string& path) {
  if (OutputRefusal(path)) return "no file can be made in its folder";
  PlatformTime now{};
  Platform_GetLocalTime(&now);
  return "the path is too long for the backup's name " + BackupName(path, now);
}

}  // namespace sandbox
