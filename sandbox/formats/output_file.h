#pragma once
// Every file the sandbox writes is written whole or not at all: its bytes go to a fresh file
// beside the target, which replaces the target only once complete and on the disk. A link at
// the target is followed (its file is replaced); a target that is not a regular file never is.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace beside {
struct Draft;
}

namespace sandbox {

// Why no output can be written at path: nullopt when one can, else a reason for the message
// ("" when there is none to add: a missing folder, a file this user may not write). Makes and
// removes a file beside the target to find out; the target keeps its bytes.
std::optional<std::string> OutputRefusal(const std::string& path);

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();  // a file never committed is removed, the target as it was
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False when the target is refused or no file can be made beside it.
  bool Open(const std::string& path);
  bool IsOpen() const;
  // False once any write since Open failed.
  bool Write(std::string_view bytes);
  // Puts the file on the disk and in the target's place; false, the target as it was, when a
  // write, the flush or the rename failed.
  bool Commit();
  // Removes the file; the target stays as it was.
  void Discard();

 private:
  std::string target_;
  std::unique_ptr<beside::Draft> draft_;  // a fixed buffer of a path's size
  bool failed_ = false;
};

}  // namespace sandbox
