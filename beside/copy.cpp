// A copy of a file made beside another, not yet committed.

#include <cstdio>

#include "beside.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace beside {
namespace {

// The file at src opened for reading bytes when it is a regular file; null otherwise.
std::FILE* OpenRegularFile(const char* src, Names names) {
#if defined(_WIN32)
  wchar_t wide[kNameSize];
  if (!WidePath(src, names, wide, kNameSize)) return nullptr;
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return nullptr;
  return _wfopen(wide, L"rb");
#else
  (void)names;
  const int in = open(src, O_RDONLY | O_CLOEXEC);
  if (in < 0) return nullptr;
  struct stat info;
  std::FILE* stream = fstat(in, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(in, "rb") : nullptr;
  if (stream == nullptr) close(in);
  return stream;
#endif
}

}  // namespace

bool CreateCopy(Draft& draft, const char* src, const char* path, Names names) {
  std::FILE* in = src != nullptr ? OpenRegularFile(src, names) : nullptr;
  if (in == nullptr) return false;
  if (!Create(draft, path, names, Writing::kBytes, src)) {
    std::fclose(in);
    return false;
  }
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof(buffer), in);
    if (got == 0) {
      ok = std::ferror(in) == 0;
      break;
    }
    if (std::fwrite(buffer, 1, got, draft.stream) != got) {
      ok = false;
      break;
    }
  }
  std::fclose(in);
  if (!ok) Discard(draft);
  return ok;
}

}  // namespace beside
