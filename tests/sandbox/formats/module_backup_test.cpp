// The class's backup of a module file: a copy beside it stamped with the local time, whose name
// the sandbox tells; no copy and no name when there is nothing to back up.

#include "formats/module_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "../../../_INCLUDE/zorObjClass.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class ModuleBackupTest : public SandboxTest {
 protected:
  std::size_t FilesInDir() const {
    const auto entries = std::filesystem::directory_iterator(dir_.Path());
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
  }
};

TEST_F(ModuleBackupTest, TheBackupIsACopyNamedWithTheTime) {
  const std::string path = dir_.File("laser.txt");
  WriteFileBytes(path, "module = wpLaser\ndamage = 20\n");
  vexObjClass cls;
  const std::string name = sandbox::BackupModuleFile(cls, path);
  ASSERT_FALSE(name.empty());
  // The path as given (a Windows path's backslashes are no pattern), then the time stamp.
  ASSERT_EQ(name.rfind(path, 0), 0u) << name;
  EXPECT_TRUE(std::regex_match(name.substr(path.size()), std::regex(R"(\.\d{4}y\d\dm\d\dd_\d\d_\d\d_\d\d)")))
      << name;
  EXPECT_EQ(ReadFileBytes(name), "module = wpLaser\ndamage = 20\n");
  EXPECT_EQ(ReadFileBytes(path), "module = wpLaser\ndamage = 20\n");
  EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(ModuleBackupTest, NothingToBackUpGivesNoName) {
  vexObjClass cls;
  EXPECT_EQ(sandbox::BackupModuleFile(cls, dir_.File("none.txt")), "");
  // A name with no room left for the time stamp: the class makes no copy.
  const std::string long_path = dir_.File(std::string(250 - dir_.Path().size(), 'm'));
  WriteFileBytes(long_path, "module = wpLaser\n");
  EXPECT_EQ(sandbox::BackupModuleFile(cls, long_path), "");
  EXPECT_EQ(FilesInDir(), 1u);
}

}  // namespace
}  // namespace wpl::testing
