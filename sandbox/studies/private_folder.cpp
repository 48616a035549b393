#include "studies/private_folder.h"

#include <random>
#include <string_view>

#include "os/process.h"

namespace sandbox {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The owner's id in a folder named "<prefix><owner>-<random>", or 0 for any other name.
long long OwnerOf(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string_view rest = std::string_view(name).substr(prefix.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)))
    return 0;
  return std::stoll(std::string(rest.substr(0, dash)));
}

// The folders of this kind that holders which are gone left behind (killed, they could not
// remove them); a folder whose owner runs, or of another name, is kept.
void RemoveLeftFolders(const std::filesystem::path& temp, const std::string& prefix) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(temp, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const long long owner = OwnerOf(name, prefix);
    if (owner == 0 || Platform_ProcessAlive(owner) != 0) continue;
    if (Platform_OwnFolder(entry->path().string().c_str()) == 0) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry->path(), ignored);
  }
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& prefix) {
  std::random_device random;
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) return;
  RemoveLeftFolders(temp, prefix);
  const std::string owned = prefix + std::to_string(Platform_ProcessId()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = temp / (owned + std::to_string(random()));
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
  // Errors go to ignored, not a throw, since the destructor calls this.
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace sandbox
