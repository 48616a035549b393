// Mistyped options are found by name before the parser reads them; the program refuses one with
// the nearest known option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../sandbox/os/process.h"
#include "../../common/host_fixture.h"
#include "cli/unknown_option.h"
#include "formats/nearest_key.h"

namespace wpl::testing {
namespace {

TEST(UnknownOptionTest, OptionsThatAreNoneOfTheKnownAreFound) {
  const std::vector<std::string> known = {"--frames", "--seed", "-m", "--module", "--set"};
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frmaes", "10"}, "--frmaes"},
      {{"--frames", "10", "scene.json"}, ""},
      {{"--seed", "-1"}, ""},  // a value, not an option
      {{"--set=damage=3", "--module=x.txt"}, ""},
      {{"-mlaser.txt"}, ""},
      {{"-x"}, "-x"},
      {{"--frames=3", "--bogus=1"}, "--bogus"},
      {{"--", "--frmaes"}, ""},
  };
  for (const auto& [args, unknown] : cases) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(sandbox::FirstUnknownOption(args, known), unknown);
  }
  EXPECT_EQ(sandbox::NearestKey("--frmaes", known), "--frames");
  EXPECT_EQ(sandbox::NearestKey("--color", known), "");
}

TEST(UnknownOptionTest, ProgramRefusesAMistypedOptionByName) {
  TempDir dir;
  const char* argv[] = {WPL_SANDBOX_EXE, "--frmaes", "10", nullptr};
  const long long child =
      Platform_StartProcess(argv, dir.File("out.txt").c_str(), dir.File("err.txt").c_str());
  ASSERT_NE(child, 0);
  EXPECT_EQ(Platform_WaitProcess(child), 2);
  std::string err = ReadFileBytes(dir.File("err.txt"));
  std::erase(err, '\r');  // a Windows program's stderr is in text mode
  EXPECT_EQ(err.rfind("laser-sandbox: unknown option --frmaes; did you mean \"--frames\"?\n", 0), 0u) << err;
}

}  // namespace
}  // namespace wpl::testing
