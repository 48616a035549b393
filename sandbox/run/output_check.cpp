#include "run/output_check.h"

#include <cstdio>

#include "../../engine/platform.h"

namespace sandbox {

bool CanWriteFile(const std::string& path) {
  const bool existed = Platform_PathExists(path.c_str()) != 0;
  std::FILE* file = std::fopen(path.c_str(), "ab");  // appends nothing: the bytes stay
  if (file == nullptr) return false;
  std::fclose(file);
  if (!existed) Platform_RemoveFile(path.c_str());
  return true;
}

bool OutputsCanBeWritten(std::initializer_list<NamedOutput> outputs, std::string& error) {
  for (const NamedOutput& output : outputs) {
    if (output.path.empty() || CanWriteFile(output.path)) continue;
    error = output.path + ": cannot create " + output.what;
    return false;
  }
  return true;
}

}  // namespace sandbox
