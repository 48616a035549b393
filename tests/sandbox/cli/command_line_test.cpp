// The command line read in-process: every option of the table is known by each of its names,
// --png given is told from its default, the parser's own refusals are bad input, and a second
// setting after one --set is refused as a slip.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "../common/sandbox_run.h"
#include "cli/option_table.h"
#include "parsed_command_line.h"

namespace wpl::testing {
namespace {

TEST(CommandLineTest, EveryNameOfTheTableAndTheHelpAreKnown) {
  std::vector<std::string> names = sandbox::OptionSpellings();
  EXPECT_NE(std::find(names.begin(), names.end(), "-m"), names.end());
  names.insert(names.end(), {"-h", "--help"});
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Parse({name}).err.find("unknown option"), std::string::npos);
  }
  const Parsed help = Parse({"--help"});
  EXPECT_EQ(help.code, sandbox::kExitOk);
  EXPECT_NE(help.out.find("--test-fail-entity"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("--figures"), std::string::npos) << "a hidden option is shown";
}

// --help lists the options under headings by what they do, in this order, each shown option of
// the table under its own group's heading.
TEST(CommandLineTest, HelpGroupsTheOptionsByWhatTheyDo) {
  const Parsed help = Parse({"--help"});
  ASSERT_EQ(help.code, sandbox::kExitOk);
  std::vector<std::string> headings;
  std::map<std::string, std::string> heading_of;  // option -> the heading it is listed under
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ' && line.back() == ':')
      headings.push_back(line.substr(0, line.size() - 1));
    const std::size_t dashes = line.find("--");
    if (line.rfind("  ", 0) != 0 || dashes == std::string::npos || headings.empty()) continue;
    const std::size_t end = line.find_first_of(" =", dashes);
    heading_of.emplace(line.substr(dashes, end - dashes), headings.back());
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"Positionals", "Options", "The run", "Outputs", "Goals",
                                                "Studies", "Live page", "The module file", "Testing"}));
  for (const sandbox::OptionEntry& entry : sandbox::OptionTable()) {
    if (sandbox::IsPositional(entry) || *entry.group == '\0') continue;
    SCOPED_TRACE(entry.names);
    EXPECT_EQ(heading_of[sandbox::LongName(entry)], entry.group) << help.out;
  }
  EXPECT_EQ(heading_of["--junit"], "Goals");
  EXPECT_EQ(heading_of["--serve"], "Live page");
}

TEST(CommandLineTest, ValuesReachTheirFieldsAndBadOnesAreRefused) {
  Parsed parsed =
      Parse({"--sweep", "damage=1,2", "--sweep=velocity=3", "--table", "json", "t.json", "--jobs", "3"});
  ASSERT_FALSE(parsed.code) << parsed.err;
  EXPECT_EQ(parsed.options.sweep.sweeps, (std::vector<std::string>{"damage=1,2", "velocity=3"}));
  EXPECT_EQ(parsed.options.sweep.table_format, "json");
  EXPECT_EQ(parsed.options.sweep.table_path, "t.json");
  EXPECT_EQ(parsed.options.sweep.jobs, 3);
  EXPECT_EQ(parsed.options.run.png_path, "sandbox.png");  // not given: the default, which sweeps accept

  parsed = Parse({"--describe"});
  ASSERT_FALSE(parsed.code) << parsed.err;
  EXPECT_EQ(parsed.options.run.describe, std::optional<std::string>(""));
  EXPECT_FALSE(Parse({}).options.run.describe);

  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--seeds", "1..2", "--table", "xml", "t"},
       "laser-sandbox: --table: expected csv or json, found 'xml'\n"},
      {{"--seeds", "1..2", "--png", "sandbox.png"}, "laser-sandbox: --seeds cannot be combined with --png\n"},
      {{"--jobs", "0"}, "--jobs: Value 0 not in range"},
      {{"--test-fail-alloc", "-1"}, "--test-fail-alloc"},
      {{"--save-game", "g.sav"}, "--save-game requires --at"},
  };
  for (const auto& [args, message] : refused) {
    SCOPED_TRACE(args[0]);
    parsed = Parse(args);
    EXPECT_EQ(parsed.code, sandbox::kExitUsage);
    EXPECT_NE(parsed.err.find(message), std::string::npos) << parsed.err;
  }
}

// A second setting after one --set's value would be read as the scene: it is refused as the
// slip it is, before the scene's file check; a scene that is there, or one after "--", is a scene.
TEST(CommandLineTest, ASecondSettingAfterOneSetIsRefusedAsASlip) {
  TempDir dir;
  WriteFileBytes(dir.File("a=b.json"), "{}");
  const std::string there = dir.File("a=b.json");
  const struct {
    std::vector<std::string> args;
    std::string err;  // empty: not refused
  } cases[] = {
      {{"--set", "damage=40", "deflects=2"},
       "laser-sandbox: --set damage=40 deflects=2: give each setting its own --set (--set deflects=2)\n"},
      {{"--set=damage=40", "deflects=2", "--no-png"},
       "laser-sandbox: --set damage=40 deflects=2: give each setting its own --set (--set deflects=2)\n"},
      {{"--no-png", "--set", "velocity=3", "--set", "damage=1", "DEFLECT_RND=2"},
       "laser-sandbox: --set damage=1 DEFLECT_RND=2: give each setting its own --set (--set "
       "DEFLECT_RND=2)\n"},
      {{"--set", "damage=40", "--set", "deflects=2"}, ""},
      {{"--set", "damage=40", "--", there}, ""},
      {{"--set", "damage=40", there}, ""},
      {{"--set", "damage=40", "-m", there}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Parsed parsed = Parse(c.args);
    if (c.err.empty()) {
      EXPECT_FALSE(parsed.code) << parsed.err;
    } else {
      EXPECT_EQ(parsed.code, sandbox::kExitUsage);
      EXPECT_EQ(parsed.err, c.err);
    }
  }
}

}  // namespace
}  // namespace wpl::testing
