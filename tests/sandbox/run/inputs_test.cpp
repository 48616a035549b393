// The run's inputs as it starts: a module file that is no regular file is refused before anything
// reads it, so a pipe cannot hang the run or a save.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/sandbox_run.h"
#include "studies/exit_codes.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace wpl::testing {
namespace {

using InputsTest = SandboxTest;

TEST_F(InputsTest, AModuleFileThatIsNoRegularFileIsRefusedAtTheStart) {
  std::vector<std::string> paths = {dir_.File("folder")};
  std::filesystem::create_directory(paths[0]);
#if !defined(_WIN32)
  ASSERT_EQ(mkfifo(dir_.File("pipe").c_str(), 0600), 0);
  paths.push_back(dir_.File("pipe"));
  if (MakeNullDevice(dir_.File("device"))) paths.push_back(dir_.File("device"));
#endif
  for (const std::string& path : paths) {
    for (const bool save : {false, true}) {
      SCOPED_TRACE(path + (save ? " with --save-module" : ""));
      sandbox::Options options = BaseOptions();
      options.run.module_path = path;
      if (save) options.run.save_module_path = dir_.File("saved.txt");
      const SandboxResult run = RunInProcess(options);
      EXPECT_EQ(run.code, sandbox::kExitUsage);
      EXPECT_NE(run.err.find(path + ": cannot read the module file: it is not a regular file"),
                std::string::npos)
          << run.err;
      EXPECT_FALSE(std::filesystem::exists(dir_.File("saved.txt")));
    }
  }
}

}  // namespace
}  // namespace wpl::testing
