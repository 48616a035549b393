#include "studies/private_folder.h"

#include <random>

#include "os/process.h"

namespace sandbox {

PrivateFolder::PrivateFolder(const std::string& prefix) {
  std::random_device random;
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = temp / (prefix + std::to_string(random()));
    if (Platform_MakePrivateFolder(dir.string().c_str()) != 0) {
      path_ = dir;
      return;
    }
  }
}

PrivateFolder::~PrivateFolder() {
  Remove();
}

void PrivateFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace sandbox
