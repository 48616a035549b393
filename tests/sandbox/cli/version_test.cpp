// --version prints the project's version (project(... VERSION) of CMakeLists.txt) and the commit
// it was built from, on stdout, and exits 0; with anything else it is refused before anything runs.

#include <gtest/gtest.h>

#include <regex>

#include "../common/sandbox_run.h"
#include "parsed_command_line.h"

namespace wpl::testing {
namespace {

// The commit as wpl_source_commit writes it: 12 hexadecimal digits, or unknown outside a clone.
const std::regex kVersionLine("laser-sandbox " WPL_PROJECT_VERSION
                              " \\(commit ([0-9a-f]{12}(\\+changes)?|unknown)\\)\n");

class VersionTest : public SandboxTest {};

TEST_F(VersionTest, GivesTheProjectsVersionAndTheCommit) {
  const Parsed parsed = Parse({"--version"});
  EXPECT_EQ(parsed.code, sandbox::kExitOk);
  EXPECT_TRUE(std::regex_match(parsed.out, kVersionLine)) << parsed.out;
  EXPECT_EQ(parsed.err, "");

  ASSERT_EQ(RunProgram(dir_.Path(), "--version"), 0);
  std::string out = ReadFileBytes(dir_.File("out.txt"));
  std::erase(out, '\r');  // a Windows program's stdout is in text mode
  EXPECT_EQ(out, parsed.out) << "the program and the parser differ";
  EXPECT_EQ(ReadFileBytes(dir_.File("err.txt")), "");
}

TEST_F(VersionTest, WithAnyOtherOptionOrASceneIsRefused) {
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--version", "--png", "p.png"}, "--png"},
      {{"--no-png", "--version"}, "--no-png"},
      {{"--version", "--describe"}, "--describe"},
      {{"--version", "--seeds", "1..2"}, "--seeds"},
      {{"--version", "--worker"}, "--worker"},
      {{"--version", "--set", "damage=3"}, "--set"},
      {{"--version", ExamplePath("room.json")}, "scene"},
  };
  for (const auto& [args, other] : refused) {
    SCOPED_TRACE(other);
    const Parsed parsed = Parse(args);
    EXPECT_EQ(parsed.code, sandbox::kExitUsage);
    EXPECT_EQ(parsed.err, "laser-sandbox: --version cannot be combined with " + other + "\n");
    EXPECT_EQ(parsed.out, "");
  }
}

}  // namespace
}  // namespace wpl::testing
