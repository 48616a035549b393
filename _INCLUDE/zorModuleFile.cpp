// Module files: saving the parameters as text and timestamped backups of the file.

#include <cstdio>

#include "../beside/backup_name.h"
#include "../beside/beside.h"
#include "../engine/platform.h"
#include "zorModule.h"

namespace {

#if defined(_WIN32)
constexpr const char* kTextWriteMode = "wt";
#else
constexpr const char* kTextWriteMode = "w";
#endif

constexpr std::size_t kBackupNameSize = 256;
constexpr std::size_t kResolvedPathSize = beside::kPathSize;

bool WriteModuleText(std::FILE* out, const char* module_name, vexParam* const* params, int count) {
  bool ok = std::fputs("// *** Module autosave ***", out) >= 0;
  ok = ok && std::fprintf(out, "\nmodule = %s", module_name) >= 0;
  char text[PARAM_TEXT_SIZE];
  for (int i = 0; ok && i < count; ++i) {
    params[i]->GetValueText(text);
    if (text[0] != '\0') {
      ok = std::fprintf(out, "\n%s = %s", params[i]->name, text) >= 0;
    } else {
      ok = std::fprintf(out, "\n//%s = ", params[i]->name) >= 0;
    }
  }
  return ok && std::fflush(out) == 0 && std::ferror(out) == 0;
}

// Save's way when no temporary file can be made beside the target: the file truncated and
// written, every write and the close checked.
int SaveInPlace(const char* target, const char* module_name, vexParam* const* params, int count) {
  std::FILE* out = std::fopen(target, kTextWriteMode);
  if (out == nullptr) return 0;
  const bool written = WriteModuleText(out, module_name, params, count);
  const bool committed = beside::Finish(out);
  return written && committed ? 1 : 0;
}

}  // namespace

void vexModuleClass::PrintComments(FILE*) {}

int vexModuleClass::Save(const char* path) {
  const char* requested = path != nullptr ? path : file;
  if (requested[0] == '\0') return 0;
  // Opening a read-only file for writing would fail: so does the save, rather than replace it.
  if (Platform_IsReadOnly(requested) != 0) return 0;
  // A link is followed, so the file it names is replaced (or made) and the link stays.
  char resolved[kResolvedPathSize];
  const char* target =
      Platform_ResolvePath(requested, resolved, sizeof(resolved)) != 0 ? resolved : requested;
  // Nor is a file replaced that this user could not open for writing.
  if (!beside::MayWrite(target, beside::Names::kAnsi)) return 0;
  // Written beside the target, with its mode, and renamed over it only once every byte is on disk.
  beside::Draft draft;
  if (!beside::Create(draft, target, beside::Names::kAnsi, beside::Writing::kText)) {
    // No file can be made beside it (a folder this user may not write): write the file itself.
    return Platform_PathExists(target) != 0 ? SaveInPlace(target, module, params, num_params) : 0;
  }
  if (!WriteModuleText(draft.stream, module, params, num_params)) {
    beside::Discard(draft);
    return 0;
  }
  return beside::Commit(draft, target) ? 1 : 0;
}

int vexModuleClass::Backup() {
  return backup_file(file);
}

int vexModuleClass::backup_file(const char* path) {
  if (path == nullptr || Platform_PathExists(path) == 0) return 0;
  PlatformTime now{};
  Platform_GetLocalTime(&now);
  char name[kBackupNameSize];
  // A path that leaves no room for the whole suffix would copy onto a truncated name.
  if (!backup_name::Form(path, now, 1, name, sizeof(name))) return 0;
  // The copy is on the disk before it takes its name, and takes only a name that nothing has.
  beside::Draft copy;
  if (!beside::CreateCopy(copy, path, name, beside::Names::kAnsi)) return 0;
  return backup_name::Place(copy, path, now, name, sizeof(name)) ? 1 : 0;
}
