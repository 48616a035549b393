// The goals as a JUnit XML report, read back by libxml2's parser: the structure CI servers read
// (testsuites > testsuite > testcase, one per goal and seed), a failure whose message is the cause
// the terminal prints, and text that is no UTF-8 or holds markup kept well-formed.

#include "run/junit_report.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "studies/sweep.h"

namespace wpl::testing {
namespace {

class JunitReportTest : public SandboxTest {};

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The text parsed, or a null document when it is not well-formed XML.
Document Parse(const std::string& text) {
  // The parse runs without XML_PARSE_RECOVER, so one malformed byte gives null instead of a
  // repaired tree, and the silenced errors leave that null as the sole sign of it. The length is
  // passed, so a NUL inside the text is parsed too and does not end it. "junit.xml" just labels
  // the buffer; no file of that name is opened.
  return Document(xmlReadMemory(text.data(), static_cast<int>(text.size()), "junit.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                  xmlFreeDoc);
}

std::string Name(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

std::string Attribute(const xmlNode* node, const char* name) {
  // xmlGetProp hands back an allocated copy, which must be copied out and then freed with xmlFree.
  // An absent attribute reads as "(none)", so a comparison tells it from an empty one.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return "(none)";
  std::string text = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return text;
}

// Direct children only, in document order. The pointers belong to the document and dangle once its
// Document is gone.
std::vector<const xmlNode*> Children(const xmlNode* node, const char* name) {
  std::vector<const xmlNode*> found;
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && Name(child) == name) found.push_back(child);
  }
  return found;
}

// A suite's test cases as "name" or "name: failure message".
std::vector<std::string> Cases(const xmlNode* suite) {
  std::vector<std::string> cases;
  for (const xmlNode* test : Children(suite, "testcase")) {
    const std::vector<const xmlNode*> failures = Children(test, "failure");
    // A passing case is its bare name. A failing one gets " -> " and its first failure's message,
    // so "g (seed 1)" becomes "g (seed 1) -> seed 1: why".
    cases.push_back(Attribute(test, "name") +
                    (failures.empty() ? "" : " -> " + Attribute(failures[0], "message")));
  }
  return cases;
}

TEST_F(JunitReportTest, ARunsGoalsAreATestSuiteWithEachFailuresCauseAsItsMessage) {
  sandbox::Options options = BaseOptions();
  options.run.expect = {"crate destroyed_by 2s", "explosions <= 40", "friends unharmed"};
  options.run.junit_path = dir_.File("goals.xml");
  const SandboxResult run = RunInProcess(options);
  // One missed goal of three fails the run, yet the report must still be written.
  ASSERT_EQ(run.code, sandbox::kExitGoalFailed) << run.err;
  const Document doc = Parse(ReadFileBytes(options.run.junit_path));
  ASSERT_NE(doc, nullptr) << ReadFileBytes(options.run.junit_path);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  EXPECT_EQ(Name(root), "testsuites");
  EXPECT_EQ(Attribute(root, "tests"), "3");
  EXPECT_EQ(Attribute(root, "failures"), "1");
  const std::vector<const xmlNode*> suites = Children(root, "testsuite");
  ASSERT_EQ(suites.size(), 1u);
  EXPECT_EQ(Attribute(suites[0], "tests"), "3");
  // The same string is looked for in the terminal output and in the failure's message, so the two
  // wordings cannot drift apart unnoticed.
  const std::string cause = "seed 1: crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s";
  EXPECT_NE(run.out.find("        " + cause + "\n"), std::string::npos) << run.out;  // as printed
  EXPECT_EQ(Cases(suites[0]),
            (std::vector<std::string>{"crate destroyed_by 2s (seed 1) -> " + cause,
                                      "explosions <= 40 (seed 1)", "friends unharmed (seed 1)"}));

  // A run with no goals writes a report of none: CI sees it ran.
  options.run.expect.clear();
  // The path is unchanged, so the new report must replace the old one: a leftover file would still
  // say 3 tests.
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  const Document none = Parse(ReadFileBytes(options.run.junit_path));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(Attribute(xmlDocGetRootElement(none.get()), "tests"), "0");
}

// Two damage values make two suites, and one goal over two seeds makes two cases in each.
TEST_F(JunitReportTest, ASweepsVariantsAreATestSuiteEachWithACasePerGoalAndSeed) {
  sandbox::Options options = BaseOptions();
  options.sweep.seeds = "1..2";
  options.run.frames = 60;
  options.sweep.sweeps = {"damage=10,50"};
  options.run.expect = {"crate destroyed_by 2s"};
  options.run.junit_path = dir_.File("sweep.xml");
  std::ostringstream out, err;
  // The sweep ends with kExitOk although the damage=10 variant misses its goal in both seeds; the
  // misses show in the report alone.
  ASSERT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitOk) << err.str();
  const Document doc = Parse(ReadFileBytes(options.run.junit_path));
  ASSERT_NE(doc, nullptr) << ReadFileBytes(options.run.junit_path);
  const std::vector<const xmlNode*> suites = Children(xmlDocGetRootElement(doc.get()), "testsuite");
  ASSERT_EQ(suites.size(), 2u);
  // In rank order: damage 50 kills the crate in both seeds, 10 in neither.
  EXPECT_EQ(Attribute(suites[0], "name"), "damage=50, seeds 1,2");
  EXPECT_EQ(Cases(suites[0]),
            (std::vector<std::string>{"crate destroyed_by 2s (seed 1)", "crate destroyed_by 2s (seed 2)"}));
  EXPECT_EQ(Attribute(suites[1], "failures"), "2");
  EXPECT_EQ(Cases(suites[1]),
            (std::vector<std::string>{"crate destroyed_by 2s (seed 1) -> seed 1: crate survived: 40 of 100 "
                                      "damage, last hit shot 6 at 1.716 s",
                                      "crate destroyed_by 2s (seed 2) -> seed 2: crate survived: 40 of 100 "
                                      "damage, last hit shot 6 at 1.716 s"}));
}

TEST(JunitXmlTest, MarkupAndBytesThatAreNoUtf8StayWellFormed) {
  // Each pair is the text given and the text a parser must read back, so escaping has to cancel
  // out. Each byte that is no valid UTF-8 becomes its own U+FFFD: the cut \xE2\x9C gives two. XML
  // 1.0 cannot hold \x01 or NUL even as a reference, so they are replaced as well. A literal tab
  // in an attribute would be read as a space, so it survives only if written as a character
  // reference. The length 15 keeps the final NUL in the string.
  const std::pair<std::string, std::string> cases[] = {
      {"a < b && c > \"d\" 'e'", "a < b && c > \"d\" 'e'"},
      {"caf\xC3\xA9 \xE2\x9C\x93", "caf\xC3\xA9 \xE2\x9C\x93"},
      {std::string("bad \xFF byte"), "bad \xEF\xBF\xBD byte"},
      {std::string("cut \xE2\x9C"), "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("overlong \xC0\xAF"), "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("control \x01 tab\t\0", 15), "control \xEF\xBF\xBD tab\t\xEF\xBF\xBD"},  // NUL last
  };
  for (const auto& [text, read] : cases) {
    SCOPED_TRACE(text);
    sandbox::GoalVerdict verdict;
    verdict.text = text;
    verdict.seed = 4;
    // One text serves as suite name, goal and cause, so all three attributes are tested at once.
    // The "seed 4: " before the cause is added by the report.
    verdict.cause = text;
    const Document doc = Parse(sandbox::JunitXml({{text, {{verdict}}}}));
    ASSERT_NE(doc, nullptr) << sandbox::JunitXml({{text, {{verdict}}}});
    // at(0) throws if the suite is missing, which fails the test instead of reading past an empty
    // vector.
    const xmlNode* suite = Children(xmlDocGetRootElement(doc.get()), "testsuite").at(0);
    EXPECT_EQ(Attribute(suite, "name"), read);
    EXPECT_EQ(Cases(suite), (std::vector<std::string>{read + " (seed 4) -> seed 4: " + read}));
  }
}

}  // namespace
}  // namespace wpl::testing
