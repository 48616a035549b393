// Loading a weapon plug-in as the engine does: where the plug-in is looked for, each way the
// load fails, and a close that gives back everything the load made.

#include "run/plugin_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../../_INCLUDE/weapon_class.h"
#include "../../../host/host_api.h"
#include "../../../host/platform.h"
#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

namespace fs = std::filesystem;

class PluginLoaderTest : public HostTest {};

// The plug-in of that name in the program's own folder, wherever the program was started from
// (the Windows tests run beside the shipped DLL, their own build of it elsewhere).
TEST_F(PluginLoaderTest, TheDefaultPluginIsTheOneBesideTheProgram) {
  const std::string path = sandbox::DefaultPluginPath("ignored/when/the/program/knows/its/path");
  char program[4096];
  ASSERT_NE(Platform_ProgramPath(program, sizeof program), 0);
  ASSERT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), fs::path(program).parent_path())) << path;
  EXPECT_EQ(fs::path(path).filename(), fs::path(WPL_PLUGIN_PATH).filename()) << path;
}

#if defined(_WIN32)
// A program whose folder has characters outside the ANSI code page still knows its path, so it
// finds the plug-in beside it.
TEST_F(PluginLoaderTest, AProgramInAFolderOutsideTheCodePageFindsThePluginBesideIt) {
  TempDir dir;
  const fs::path built = fs::path(WPL_SANDBOX_EXE).parent_path();
  const fs::path folder =
      fs::u8path(dir.File("\xd0\x96\xd1\x83\xd0\xba \xe6\x97\xa5\xe6\x9c\xac"));  // Жук 日本
  fs::create_directories(folder);
  fs::copy_file(WPL_SANDBOX_EXE, folder / fs::path(WPL_SANDBOX_EXE).filename());
  for (const auto& entry : fs::directory_iterator(built)) {
    if (entry.path().extension() == ".dll") fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  const std::u8string program = (folder / fs::path(WPL_SANDBOX_EXE).filename()).u8string();
  ASSERT_EQ(RunProgramAt(std::string(program.begin(), program.end()), dir.Path(), "--print-params"), 0)
      << ReadFileBytes(dir.File("err.txt"));
  EXPECT_NE(ReadFileBytes(dir.File("out.txt")).find("damage"), std::string::npos);
}
#endif

TEST_F(PluginLoaderTest, AFailedLoadSaysWhyAndHoldsNoClass) {
  const std::string missing = (fs::path(WPL_PLUGIN_PATH).parent_path() / "no_such_plugin.so").string();
  const struct {
    const char* what;
    std::string path;
    int fail_allocation;  // the nth tracked block is refused; 0 for none
    std::string error_start;
  } cases[] = {
    {"no such library", missing, 0, "cannot load the plug-in " + missing + ": "},
#if !defined(_WIN32)
    {"a library that is no plug-in", (fs::path(WPL_PLUGIN_PATH).parent_path() / "libhxengine.so").string(), 0,
     (fs::path(WPL_PLUGIN_PATH).parent_path() / "libhxengine.so").string() +
         ": no CreateObjClass in the plug-in"},
#endif
    {"no memory for the class", WPL_PLUGIN_PATH, 1,
     std::string(WPL_PLUGIN_PATH) + ": CreateObjClass returned no class"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::Plugin plugin;
    host::FailNthAllocation(c.fail_allocation);
    EXPECT_FALSE(plugin.Open(c.path));
    host::FailNthAllocation(0);
    EXPECT_EQ(plugin.Error().rfind(c.error_start, 0), 0u) << plugin.Error();
    EXPECT_EQ(plugin.Class(), nullptr);
    EXPECT_EQ(plugin.Weapon(), nullptr);
    plugin.Close();  // closes what the failed load opened
  }
}

TEST_F(PluginLoaderTest, CloseGivesBackTheClassAndIsSafeTwice) {
  const std::size_t blocks_before = host::LiveBlockCount();
  sandbox::Plugin plugin;
  ASSERT_TRUE(plugin.Open(WPL_PLUGIN_PATH)) << plugin.Error();
  ASSERT_NE(plugin.Class(), nullptr);
  EXPECT_EQ(static_cast<vexObjClass*>(plugin.Weapon()), plugin.Class());  // the laser is a weapon
  plugin.Setup("laser", "laser.txt", "wpLaser");
  EXPECT_STREQ(plugin.Class()->GetName(), "laser");
  EXPECT_STREQ(plugin.Class()->GetModule(), "wpLaser");
  plugin.Start();
  EXPECT_EQ(plugin.Class()->GetRefCount(), 1);
  EXPECT_GT(host::LiveBlockCount(), blocks_before);

  plugin.Close();
  EXPECT_EQ(plugin.Class(), nullptr);
  EXPECT_EQ(plugin.Weapon(), nullptr);
  EXPECT_EQ(host::LiveBlockCount(), blocks_before);
  EXPECT_EQ(host::LiveShaderCount(), 0u);  // the class's reference was released before it went
  plugin.Close();
  EXPECT_EQ(host::LiveBlockCount(), blocks_before);
}

}  // namespace
}  // namespace wpl::testing
