#pragma once
// The name a module file's backup is made under: the file's path and the local time,
// ".2003y11m06d_10_05_59". When a file already has that name (a second backup within the same
// second), the backup takes the first free name of "-2", "-3" and so on after it; no backup
// ever replaces a file. Shared by the class's backup_file and the sandbox's own copy, so both
// name a backup alike; no heap, no exceptions.

#include <cstddef>
#include <cstdio>

#include "../engine/platform.h"
#include "beside.h"

namespace backup_name {

// The distinct names tried after the time stamp's own, at most.
inline constexpr int kMostNames = 999;

// The backup name of path at time t, the count-th of that second (1: the time stamp's own), into
// out; false when it does not fit whole in size bytes.
inline bool Form(const char* path, const PlatformTime& t, int count, char* out, std::size_t size) {
  const int length = count <= 1 ? std::snprintf(out, size, "%s.%dy%02dm%02dd_%02d_%02d_%02d", path, t.year,
                                                t.month, t.day, t.hour, t.minute, t.second)
                                : std::snprintf(out, size, "%s.%dy%02dm%02dd_%02d_%02d_%02d-%d", path, t.year,
                                                t.month, t.day, t.hour, t.minute, t.second, count);
  return length >= 0 && static_cast<std::size_t>(length) < size;
}

// Gives the copy in draft (made beside path) the first free backup name of path at time t, which
// out (size bytes) then holds. False, the copy removed, when no free name fits whole or a step
// fails.
inline bool Place(beside::Draft& draft, const char* path, const PlatformTime& t, char* out,
                  std::size_t size) {
  for (int count = 1; count <= kMostNames; ++count) {
    if (!Form(path, t, count, out, size)) break;
    const beside::Placed placed = beside::CommitNew(draft, out);
    if (placed == beside::Placed::kPlaced) return true;
    if (placed == beside::Placed::kFailed) return false;
  }
  beside::Discard(draft);
  return false;
}

}  // namespace backup_name
