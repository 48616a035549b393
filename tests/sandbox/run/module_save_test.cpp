// --save-module's save and the live page's, as both make it: the old file backed up under a name
// of its own, then saved over.

#include "run/module_save.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../_INCLUDE/zorObjClass.h"
#include "../../../engine/platform.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

using ModuleSaveTest = SandboxTest;

// Three saves within one second, the file edited between them (a double click on the page's
// save, a script): every backup is kept under the name the save tells, and holds the text it
// backed up: the original, then each saved text.
TEST_F(ModuleSaveTest, ThreeSavesInOneSecondKeepTheOriginalAndEachText) {
  const PlatformTime fixed{2003, 11, 6, 10, 5, 59};
  Platform_SetFixedLocalTime(&fixed);
  vexObjClass cls;
  const std::string path = dir_.File("laser.txt");
  WriteFileBytes(path, "// the original, with its comments\nmodule = wpLaser\n");
  std::string backups[3];
  std::string texts[3];
  for (int i = 0; i < 3; ++i) {
    texts[i] = ReadFileBytes(path);
    std::string error;
    ASSERT_TRUE(sandbox::SaveModuleFile(cls, path, backups[i], error)) << error;
    WriteFileBytes(path, ReadFileBytes(path) + "\n// edited " + std::to_string(i));
  }
  Platform_SetFixedLocalTime(nullptr);
  const std::string stamp = path + ".2003y11m06d_10_05_59";
  EXPECT_EQ(backups[0], stamp);
  EXPECT_EQ(backups[1], stamp + "-2");
  EXPECT_EQ(backups[2], stamp + "-3");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadFileBytes(backups[i]), texts[i]) << i;
}

}  // namespace
}  // namespace wpl::testing
