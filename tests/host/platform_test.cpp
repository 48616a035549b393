// The file calls and local time behind module files.

#include <gtest/gtest.h>

#include "../../engine/platform.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using PlatformTest = wpl::testing::HostTest;
using wpl::testing::ReadFileBytes;
using wpl::testing::TempDir;
using wpl::testing::WriteFileBytes;

TEST_F(PlatformTest, CopyReplacesALongerTarget) {
  TempDir dir;
  WriteFileBytes(dir.File("src"), "short");
  WriteFileBytes(dir.File("dst"), "a much longer old content");
  EXPECT_NE(Platform_CopyFile(dir.File("src").c_str(), dir.File("dst").c_str()), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("dst")), "short");

  EXPECT_EQ(Platform_CopyFile(dir.File("missing").c_str(), dir.File("dst").c_str()), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("dst")), "short") << "a failed copy leaves the target alone";
}

TEST_F(PlatformTest, ExistsReplaceAndRemove) {
  TempDir dir;
  WriteFileBytes(dir.File("a"), "new");
  WriteFileBytes(dir.File("b"), "old");
  EXPECT_NE(Platform_PathExists(dir.Path().c_str()), 0);
  EXPECT_NE(Platform_PathExists(dir.File("a").c_str()), 0);
  EXPECT_EQ(Platform_PathExists(dir.File("none").c_str()), 0);

  EXPECT_NE(Platform_ReplaceFile(dir.File("a").c_str(), dir.File("b").c_str()), 0);
  EXPECT_EQ(Platform_PathExists(dir.File("a").c_str()), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("b")), "new");
  EXPECT_NE(Platform_RemoveFile(dir.File("b").c_str()), 0);
  EXPECT_EQ(Platform_PathExists(dir.File("b").c_str()), 0);
  EXPECT_EQ(Platform_RemoveFile(dir.File("b").c_str()), 0);
}

TEST_F(PlatformTest, LocalTimeCanBeFixed) {
  const PlatformTime fixed{2004, 2, 29, 23, 59, 58};
  Platform_SetFixedLocalTime(&fixed);
  PlatformTime now{};
  Platform_GetLocalTime(&now);
  EXPECT_EQ(now.year, 2004);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 29);
  EXPECT_EQ(now.second, 58);

  Platform_SetFixedLocalTime(nullptr);  // back to the real clock
  Platform_GetLocalTime(&now);
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

TEST_F(PlatformTest, LibraryErrorsAreText) {
  EXPECT_EQ(Platform_OpenLibrary("/nonexistent/libnothing.so"), nullptr);
  EXPECT_STRNE(Platform_LibraryError(), "");
}

}  // namespace
