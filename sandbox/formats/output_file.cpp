#include "formats/output_file.h"

#include "../../beside/beside.h"
#include "../../engine/platform.h"
#include "os/files.h"

namespace sandbox {
namespace {

constexpr std::size_t kPathSize = beside::kPathSize;

// The file the path finally names, links followed, as the module file's Save does.
std::string Target(const std::string& path) {
  char resolved[kPathSize];
  return Platform_ResolvePath(path.c_str(), resolved, sizeof resolved) != 0 ? std::string(resolved) : path;
}

// Why nothing is to replace the file at target, or empty when it may be replaced or made.
std::optional<std::string> TargetRefusal(const std::string& target) {
  const int kind = Platform_PathKind(target.c_str());
  if (kind == kPathOther) return "it is not a regular file";
  if (kind == kPathUnknown || !beside::MayWrite(target.c_str(), beside::Names::kUtf8)) return "";
  return std::nullopt;
}

// Why a link at path is not to be followed, or nullopt: it is followed only to the writer's own
// file. The file of another user would be replaced by one of the writer's (a super-user's run
// turning someone's file into its picture), and a link to nothing would make a file wherever it
// points.
std::optional<std::string> LinkRefusal(const std::string& path) {
  switch (Platform_LinkKind(path.c_str())) {
    case kLinkToOthersFile:
      return "it is a link to a file of another user";
    case kLinkToNothing:
      return "it is a link to nothing";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> OutputRefusal(const std::string& path) {
  if (std::optional<std::string> refused = LinkRefusal(path)) return refused;
  if (std::optional<std::string> refused = TargetRefusal(Target(path))) return refused;
  OutputFile probe;
  if (!probe.Open(path)) return "";
  return std::nullopt;
}

OutputFile::OutputFile() : draft_(std::make_unique<beside::Draft>()) {}

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Open(const std::string& path) {
  Discard();
  target_ = Target(path);
  if (LinkRefusal(path) || TargetRefusal(target_)) return false;
  failed_ = false;
  return beside::Create(*draft_, target_.c_str(), beside::Names::kUtf8, beside::Writing::kBytes);
}

bool OutputFile::IsOpen() const {
  return draft_->stream != nullptr;
}

bool OutputFile::Write(std::string_view bytes) {
  std::FILE* stream = draft_->stream;
  if (stream == nullptr) return false;
  if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) failed_ = true;
  return !failed_;
}

bool OutputFile::Commit() {
  if (draft_->stream == nullptr) return false;
  if (failed_) {
    beside::Discard(*draft_);
    return false;
  }
  // Looked at again once the file is on the disk: something else may have taken the target's
  // place since Open.
  const auto may_replace = [](const char* target, void*) { return !TargetRefusal(target); };
  return beside::Commit(*draft_, target_.c_str(), may_replace);
}

void OutputFile::Discard() {
  beside::Discard(*draft_);
}

}  // namespace sandbox
