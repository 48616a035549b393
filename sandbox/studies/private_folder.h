#pragma once
// A fresh folder in the system's temporary folder, for this user alone, where worker processes
// leave their files; removed with everything in it when its holder goes. Its name holds the
// holder's process id ("<prefix><id>-<random>"), so that a holder that was killed is known to be
// gone: a new folder of the same kind first removes those of its predecessors that are.

#include <filesystem>
#include <string>

namespace sandbox {

class PrivateFolder {
 public:
  // prefix names its use ("laser-sandbox-sweep-"); Path() is empty when no folder could be made.
  explicit PrivateFolder(const std::string& prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Removes the folder now (the destructor then has nothing to do).
  void Remove();

 private:
  std::filesystem::path path_;
};

}  // namespace sandbox
