// The class's backup of a module file: a copy beside it stamped with the local time, whose name
// the sandbox tells; no copy and no name when there is nothing to back up.

#include "formats/module_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "../../../_INCLUDE/zorObjClass.h"
#include "../../../engine/platform.h"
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

// Backups within one second, by the class or by the sandbox's own copy: none replaces another,
// and each tells the name it was made under, which holds the text it backed up.
TEST_F(ModuleBackupTest, BackupsInOneSecondKeepEveryTextAndTellTheirNames) {
  const PlatformTime fixed{2003, 11, 6, 10, 5, 59};
  Platform_SetFixedLocalTime(&fixed);
  vexObjClass cls;
  const std::string path = dir_.File("laser.txt");
  for (const bool by_the_class : {true, false}) {
    SCOPED_TRACE(by_the_class ? "by the class" : "by the sandbox's copy");
    const std::string stamp = path + ".2003y11m06d_10_05_59";
    const std::string texts[] = {"the original", "the second", "the third"};
    const std::string expected[] = {stamp, stamp + "-2", stamp + "-3"};
    for (int i = 0; i < 3; ++i) {
      WriteFileBytes(path, texts[i]);
      const std::string name =
          by_the_class ? sandbox::BackupModuleFile(cls, path) : sandbox::CopyModuleBackup(path);
      EXPECT_EQ(name, expected[i]);
      EXPECT_EQ(ReadFileBytes(expected[i]), texts[i]);
    }
    EXPECT_EQ(FilesInDir(), 4u);
    for (const std::string& name : expected) std::filesystem::remove(name);
  }
  Platform_SetFixedLocalTime(nullptr);
}

#if !defined(_WIN32)
// A module file is saved through a link only to this user's own file, as every output is.
TEST_F(ModuleBackupTest, ASaveThroughALinkToNothingIsRefused) {
  std::filesystem::create_symlink(dir_.File("none.txt"), dir_.File("link.txt"));
  EXPECT_EQ(sandbox::ModuleSaveRefusal(dir_.File("link.txt")),
            std::optional<std::string>("it is a link to nothing"));
  WriteFileBytes(dir_.File("own.txt"), "module = wpLaser\n");
  std::filesystem::create_symlink(dir_.File("own.txt"), dir_.File("own-link.txt"));
  EXPECT_EQ(sandbox::ModuleSaveRefusal(dir_.File("own-link.txt")), std::nullopt);
}
#endif

}  // namespace
}  // namespace wpl::testing
