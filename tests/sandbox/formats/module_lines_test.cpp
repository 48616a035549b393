// A module file's lines as every reader sees them: one set of blanks trimmed, comments, the
// split at the first `=`, and line numbers as the file counts them.

#include "formats/module_lines.h"

#include <gtest/gtest.h>

namespace wpl::testing {
namespace {

// Raw lines go through ReadModuleLine one at a time, then whole texts through ReadModuleLines,
// which must cut them into the same trimmed lines and number them. Both tests are tables of cases,
// so a new rule for lines is one more row.
TEST(ModuleLinesTest, ALineIsTrimmedOfOneSetOfBlanksAndSplitAtItsFirstEquals) {
  struct Case {
    const char* raw;
    const char* text;
    // Tells "color =" from "no equals here": both give an empty value, but only the first has an
    // equals sign.
    bool has_value;
    const char* key;
    const char* value;
    bool blank;
    bool comment;
  };
  // A comment is split like any other line: "// damage = 20" has a value under the key "//
  // damage", so has_value alone does not mark a setting.
  const Case cases[] = {
      {"damage = 20", "damage = 20", true, "damage", "20", false, false},
      {" \t damage\t=\t20 \t\r", "damage\t=\t20", true, "damage", "20", false, false},
      {"\rdamage =20\r", "damage =20", true, "damage", "20", false, false},
      {"name = a = b", "name = a = b", true, "name", "a = b", false, false},
      {"color =", "color =", true, "color", "", false, false},
      {"= 5", "= 5", true, "", "5", false, false},
      {"two words = 1", "two words = 1", true, "two words", "1", false, false},
      {"no equals here", "no equals here", false, "", "", false, false},
      {"  // damage = 20", "// damage = 20", true, "// damage", "20", false, true},
      {"// *** Module autosave ***", "// *** Module autosave ***", false, "", "", false, true},
      {" \t\r", "", false, "", "", true, false},
      {"", "", false, "", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    const sandbox::ModuleLine line = sandbox::ReadModuleLine(c.raw);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.has_value, c.has_value);
    EXPECT_EQ(line.key, c.key);
    EXPECT_EQ(line.value, c.value);
    EXPECT_EQ(line.Blank(), c.blank);
    EXPECT_EQ(line.Comment(), c.comment);
  }
}

TEST(ModuleLinesTest, LinesAreNumberedAsTheFileCountsThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> texts;
  };
  // The NUL row passes its lengths, 9 bytes in and 7 for the first line, since a string made from
  // a bare literal would end at the NUL.
  const Case cases[] = {
      {"empty", "", {}},
      {"a last line feed ends the last line", "a = 1\n", {"a = 1"}},
      {"no last line feed", "a = 1\nb = 2", {"a = 1", "b = 2"}},
      {"blank lines count", "\n\na = 1\r\n\r\nb = 2\r\n", {"", "", "a = 1", "", "b = 2"}},
      {"a NUL is part of its line", std::string("a = 5\0x\nb", 9), {std::string("a = 5\0x", 7), "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<sandbox::ModuleLine> lines = sandbox::ReadModuleLines(c.text);
    ASSERT_EQ(lines.size(), c.texts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Blank lines take numbers too: after two of them "a = 1" is at index 2 and must be number
      // 3.
      EXPECT_EQ(lines[i].number, static_cast<int>(i) + 1);
      EXPECT_EQ(lines[i].text, c.texts[i]);
    }
  }
}

}  // namespace
}  // namespace wpl::testing
