// The file calls and local time behind module files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../engine/platform.h"
#include "../../host/host_api.h"
#include "../../host/platform.h"
#include "../common/host_fixture.h"

namespace {

using PlatformTest = wpl::testing::HostTest;
using wpl::testing::ReadFileBytes;
using wpl::testing::TempDir;
using wpl::testing::WriteFileBytes;

TEST_F(PlatformTest, ExistsAsksWhetherAnythingIsThere) {
  TempDir dir;
  WriteFileBytes(dir.File("a"), "new");
  // A directory counts as existing just as a file does; the result is compared with 0, so any
  // nonzero value means yes.
  EXPECT_NE(Platform_PathExists(dir.Path().c_str()), 0);
  EXPECT_NE(Platform_PathExists(dir.File("a").c_str()), 0);
  EXPECT_EQ(Platform_PathExists(dir.File("none").c_str()), 0);
}

TEST_F(PlatformTest, LocalTimeCanBeFixed) {
  // 29 February is a valid date here because 2004 is a leap year.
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
  // The real clock differs on each run, so only bounds can be checked; a machine set to a year
  // before 2024 fails here.
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

TEST_F(PlatformTest, LibraryErrorsAreText) {
  EXPECT_EQ(Platform_OpenLibrary("/nonexistent/libnothing.so"), nullptr);
  EXPECT_STRNE(Platform_LibraryError(), "");
}

#if defined(_WIN32)
constexpr std::u8string_view kLibrarySuffix = u8".dll";
#else
constexpr std::u8string_view kLibrarySuffix = u8".so";
#endif

// The UTF-8 bytes of a name, as the program holds a path.
std::string Utf8(std::u8string_view name) {
  // A string_view need not end in a null, so the length is passed along with the pointer.
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

// Paths are UTF-8, outside any code page too; the loader's message is one line, naming the file
// where the system's text has a place for it.
TEST_F(PlatformTest, LibrariesOpenByTheirUtf8NameAndErrorsAreOneLine) {
  TempDir dir;
  const std::filesystem::path folder(dir.Path());
  for (const std::u8string_view stem : {u8"plain", u8"Жук日本"}) {
    const std::u8string name = std::u8string(stem) + std::u8string(kLibrarySuffix);
    SCOPED_TRACE(Utf8(name));
    // The loader gets the name as raw UTF-8 bytes, while folder / name passes char8_t, which
    // std::filesystem reads as UTF-8 under any code page.
    const std::string path = dir.Path() + "/" + Utf8(name);

    std::filesystem::copy_file(WPL_PLUGIN_PATH, folder / name);
    void* library = Platform_OpenLibrary(path.c_str());
    EXPECT_NE(library, nullptr) << Platform_LibraryError();
    Platform_CloseLibrary(library);
    // This has to follow the close, since Windows will not delete a library that is still loaded.
    std::filesystem::remove(folder / name);

    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the open below.
    std::ofstream(folder / name, std::ios::binary) << "not a library";
    EXPECT_EQ(Platform_OpenLibrary(path.c_str()), nullptr);
    const std::string error = Platform_LibraryError();
    EXPECT_NE(error.find(Utf8(name)), std::string::npos) << error;
    EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
    // Windows message texts can hold inserts such as %1 for the file name; a percent sign left
    // over would be one not filled in.
    EXPECT_EQ(error.find('%'), std::string::npos) << error;
    // The empty check comes first because back() on an empty string is undefined, and the cast
    // keeps UTF-8 bytes above 127 from reaching isspace as negative values.
    EXPECT_FALSE(error.empty() || std::isspace(static_cast<unsigned char>(error.back()))) << error;
  }
}

}  // namespace
