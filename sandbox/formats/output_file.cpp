#include "formats/output_file.h"

#include "../../engine/platform.h"
#include "../../host/platform.h"

namespace sandbox {
namespace {

constexpr std::size_t kPathSize = 4096;
constexpr std::size_t kTempNameSize = kPathSize + 16;  // the target's path and a random suffix

// The file the path finally names, links followed, as the module file's Save does.
std::string Target(const std::string& path) {
  char resolved[kPathSize];
  return Platform_ResolvePath(path.c_str(), resolved, sizeof resolved) != 0 ? std::string(resolved) : path;
}

// Why nothing is to replace the file at target, or empty when it may be replaced or made.
std::optional<std::string> TargetRefusal(const std::string& target) {
  const int kind = Platform_PathKind(target.c_str());
  if (kind == kPathOther) return "it is not a regular file";
  if (kind == kPathUnknown || Platform_MayWritePath(target.c_str()) == 0) return "";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> OutputRefusal(const std::string& path) {
  if (std::optional<std::string> refused = TargetRefusal(Target(path))) return refused;
  OutputFile probe;
  if (!probe.Open(path)) return "";
  return std::nullopt;
}

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Open(const std::string& path) {
  Discard();
  target_ = Target(path);
  if (TargetRefusal(target_)) return false;
  char temp[kTempNameSize];
  stream_ = Platform_CreateOutputBeside(target_.c_str(), temp, sizeof temp);
  if (stream_ == nullptr) return false;
  temp_ = temp;
  failed_ = false;
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (stream_ == nullptr) return false;
  if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool OutputFile::Commit() {
  if (stream_ == nullptr) return false;
  const bool finished = Platform_FinishOutput(stream_) != 0;
  stream_ = nullptr;
  // Looked at again: something else may have taken the target's place since Open.
  const bool moved = finished && !failed_ && !TargetRefusal(target_) &&
                     Platform_MoveOver(temp_.c_str(), target_.c_str()) != 0;
  if (!moved) Platform_DeletePath(temp_.c_str());
  temp_.clear();
  return moved;
}

void OutputFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temp_.empty()) Platform_DeletePath(temp_.c_str());
  temp_.clear();
}

}  // namespace sandbox
