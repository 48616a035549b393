// --describe: every parameter of the class is described, with its default (and whether that lies
// outside the sensible range) and the example module's value; one key alone; a
// mistyped key is refused with the nearest one; the facts of each parameter a worker answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class DescribeTest : public HostTest {};

TEST_F(DescribeTest, EveryParameterIsDescribedWithItsDefault) {
  sandbox::Options listing = BaseOptions();
  listing.run.print_params = true;
  const SandboxResult params = RunInProcess(listing);
  ASSERT_EQ(params.code, sandbox::kExitOk) << params.err;

  sandbox::Options options = BaseOptions();
  options.run.describe = "";
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  // " 4: damage = 20" in the class's listing: each key has its own block with a "does" line.
  const std::regex line(R"(\d+: (\w+) = )");
  int keys = 0;
  for (std::sregex_iterator it(params.out.begin(), params.out.end(), line), end; it != end; ++it, ++keys) {
    const std::string key = (*it)[1];
    SCOPED_TRACE(key);
    const std::size_t block = run.out.find("\n" + key + "\n  kind ");
    ASSERT_TRUE(block != std::string::npos || run.out.rfind(key + "\n  kind ", 0) == 0) << run.out;
    const std::size_t next = run.out.find("\n\n", block + 1);
    const std::string text = run.out.substr(block + 1, next - block - 1);
    EXPECT_NE(text.find("\n  default "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  example "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  does "), std::string::npos) << text;
  }
  EXPECT_EQ(keys, 26);
}

TEST_F(DescribeTest, OneKeyOrTheNearestForAMistypedOne) {
  const struct {
    const char* key;
    int code;
    const char* text;
  } cases[] = {
      {"DEFLECT_RND", sandbox::kExitOk,
       "deflect_rnd\n  kind      float, degrees\n  default   0.00000\n  example   4.00000 "
       "(examples/laser.txt)\n"
       "  range     0 to 30\n"},
      // The class's default is what a module file that leaves the key out runs with.
      {"thickness", sandbox::kExitOk,
       "  default   5.00000 (outside the range)\n  example   0.15000 (examples/laser.txt)\n  range     0.05 "
       "to 1\n"},
      {"velocity", sandbox::kExitOk, "  default   0.00000 (outside the range)\n  example   30.00000"},
      {"damage", sandbox::kExitOk, "  default   10\n  example   20 (examples/laser.txt)\n"},
      {"shader", sandbox::kExitOk, "  default   (empty)\n  example   laser_beam (examples/laser.txt)\n"},
      {"pow_beam", sandbox::kExitOk, "only with a dot shader and a larger pow_beam"},
      {"splitting", sandbox::kExitOk, "needs deflect_rnd above 0"},
      {"velocty", sandbox::kExitUsage,
       "laser-sandbox: --describe: no parameter 'velocty'; did you mean \"velocity\"?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    sandbox::Options options = BaseOptions();
    options.run.describe = c.key;
    const SandboxResult run = RunInProcess(options);
    EXPECT_EQ(run.code, c.code);
    EXPECT_NE((c.code == 0 ? run.out : run.err).find(c.text), std::string::npos) << run.out << run.err;
    if (c.code == 0) {
      EXPECT_EQ(run.out.find("\n\n"), std::string::npos) << "more than one parameter";
    }
  }
}

// What a worker answers for the live page's controls: the class's listing, in its order and with
// its value texts, each parameter with the kind and unit --describe prints for it and its range.
TEST_F(DescribeTest, ParameterFactsFollowTheListingAndTheDescriptions) {
  sandbox::Options listing = BaseOptions();
  listing.run.print_params = true;
  sandbox::RunResult result;
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunSandbox(listing, out, err, nullptr, &result), sandbox::kExitOk) << err.str();
  sandbox::Options options = BaseOptions();
  options.run.describe = "";
  const SandboxResult described = RunInProcess(options);
  ASSERT_EQ(described.code, sandbox::kExitOk) << described.err;

  const std::regex line(R"((\d+): (\w+) = ([^\n]*))");
  std::size_t index = 0;
  const std::string text = out.str();
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it, ++index) {
    ASSERT_LT(index, result.params.size());
    const sandbox::ParamFacts& fact = result.params[index];
    SCOPED_TRACE(fact.key);
    EXPECT_EQ(fact.key, (*it)[2]);
    EXPECT_EQ(fact.value, (*it)[3]);
    const std::string kind = fact.kind + (fact.unit.empty() ? "" : ", " + fact.unit);
    EXPECT_NE(described.out.find(fact.key + "\n  kind      " + kind + "\n"), std::string::npos);
    EXPECT_EQ(fact.bounds.has_value(), !fact.range.empty());
    if (fact.bounds) {
      EXPECT_NE(described.out.find("\n  range     " + fact.range + "\n"), std::string::npos);
    }
  }
  EXPECT_EQ(index, result.params.size());
  const auto damage = std::find_if(result.params.begin(), result.params.end(),
                                   [](const sandbox::ParamFacts& f) { return f.key == "damage"; });
  ASSERT_NE(damage, result.params.end());
  EXPECT_EQ(damage->kind, "integer");
  ASSERT_TRUE(damage->bounds);
  EXPECT_EQ(damage->bounds->low, 1);
  EXPECT_EQ(damage->bounds->high, 1000);
}

}  // namespace
}  // namespace wpl::testing
