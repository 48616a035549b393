/*
 * Moves whole files between disk and a string. Reading runs one chunked loop that reports a
 * status, which ReadFileBytes turns into a message; writing must open, write and commit an
 * OutputFile in turn.
 */
#include "formats/file_bytes.h"

#include <cstdio>

#include "formats/output_file.h"
#include "os/files.h"

namespace sandbox {

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes) {
  std::FILE* file = Platform_OpenPath(path.c_str(), "rb");
  if (file == nullptr) return ReadStatus::CannotOpen;
  // Cleared only once the file is open: on CannotOpen the caller's bytes stay, on CannotRead they
  // hold what came before the failure.
  bytes.clear();
  char buffer[16384];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  // A folder opens on some systems and fails its first read.
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read ? ReadStatus::Read : ReadStatus::CannotRead;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFile file;
  if (file.Open(path) && file.Write(bytes) && file.Commit()) return true;
  // Asked only after a failure; an empty or absent reason leaves the message without one.
  const std::optional<std::string> refused = OutputRefusal(path);
  error = path + ": cannot write the file" + (refused && !refused->empty() ? ": " + *refused : "");
  return false;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  switch (ReadWholeFile(path, bytes)) {
    case ReadStatus::Read:
      return true;
    case ReadStatus::CannotOpen:
      error = path + ": cannot open the file";
      return false;
    case ReadStatus::CannotRead:
      break;
  }
  error = path + ": cannot read the file";
  return false;
}

}  // namespace sandbox
