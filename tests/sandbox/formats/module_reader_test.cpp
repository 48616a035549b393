// The engine's module-file reader: every parameter kind, good and bad lines, all-or-nothing files.

#include "formats/module_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../../../_INCLUDE/zorObjClass.h"
#include "../../common/host_fixture.h"

namespace wpl::testing {
namespace {

// A module with one parameter of each kind the reader fills; records ParamChanged.
class ReaderModule : public vexObjClass {
 public:
  // Each parameter is tied to a field of this object, so what the reader stores can be checked
  // directly in the fields. "original" is the module name that GetModule returns until a module
  // line replaces it.
  ReaderModule() {
    AddParam(new vexParam("count", &count, -1));
    AddParam(new vexParam("speed", &speed, -1));
    AddParam(new vexParam("color", &color, -1));
    AddParam(new vexParam("origin", PARAM_FLOAT3, origin, -1));
    AddParam(new vexParam("span", PARAM_INT2, span, -1));
    AddParam(new vexParam("shader", shader, -1));
    Setup("reader", "", "original", nullptr);
  }
  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }
  // Names are kept in call order with repeats, so a parameter reported twice shows up as two
  // entries.
  void ParamChanged(vexParam* param) override { changed.emplace_back(param->name); }

  // These starting values matter to the tests: an untouched field is recognized by still holding
  // its value here.
  std::int32_t count = 1;
  float speed = 2.0f;
  std::uint32_t color = 0xFF000000u;
  float origin[3] = {0, 0, 0};
  std::int32_t span[2] = {0, 0};
  // Room for 7 characters and the closing NUL: "abcdefg" fits and "abcdefgh" must be refused.
  char shader[8] = "a";
  std::vector<std::string> changed;
};

class ModuleReaderTest : public HostTest {};

struct GoodLine {
  const char* text;
  const char* changed;  // key expected in ParamChanged, or "" for none
  // Runs on the module after the line was read and tells whether the fields hold what the line
  // says.
  std::function<bool(const ReaderModule&)> check;
};

TEST_F(ModuleReaderTest, GoodLinesSetTheirValue) {
  // Between them the lines show that keys ignore case, spaces around '=' are optional, a trailing
  // CR is dropped, and comment and blank lines do nothing. A color is written alpha, red, green,
  // blue, so 128 255 0 16 becomes 0x80FF0010.
  const std::vector<GoodLine> cases = {
      {"count = 42", "count", [](const ReaderModule& m) { return m.count == 42; }},
      {"COUNT=-7", "count", [](const ReaderModule& m) { return m.count == -7; }},
      {"count = 1", "", [](const ReaderModule& m) { return m.count == 1; }},  // unchanged: no ParamChanged
      {"speed = 0.25000\r", "speed", [](const ReaderModule& m) { return m.speed == 0.25f; }},
      {"color = 128 255 0 16", "color", [](const ReaderModule& m) { return m.color == 0x80FF0010u; }},
      {"origin = 1.00 -2.50 3.00", "origin",
       [](const ReaderModule& m) {
         // Exact comparison works because 1, -2.5 and 3 have exact float values.
         return m.origin[0] == 1.0f && m.origin[1] == -2.5f && m.origin[2] == 3.0f;
       }},
      {"span = 3 -4", "span", [](const ReaderModule& m) { return m.span[0] == 3 && m.span[1] == -4; }},
      {"shader = abcdefg", "shader",
       [](const ReaderModule& m) { return std::strcmp(m.shader, "abcdefg") == 0; }},
      {"shader = ab cd", "shader", [](const ReaderModule& m) { return std::strcmp(m.shader, "ab cd") == 0; }},
      {"//shader = ", "", [](const ReaderModule& m) { return std::strcmp(m.shader, "a") == 0; }},
      {"// *** Module autosave ***", "", [](const ReaderModule& m) { return m.count == 1; }},
      {"   ", "", [](const ReaderModule& m) { return m.count == 1; }},
  };
  for (const GoodLine& c : cases) {
    // A new module for each line, so that no value or recorded change carries over from the line
    // before.
    ReaderModule module;
    const sandbox::ModuleReadResult result = sandbox::ReadModuleText(module, c.text, "m.txt");
    EXPECT_TRUE(result.Ok()) << c.text << ": " << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_TRUE(c.check(module)) << c.text;
    // An empty key stands for an empty list. Comparing whole lists also catches a call too many or
    // one for another parameter.
    const std::vector<std::string> expected =
        *c.changed ? std::vector<std::string>{c.changed} : std::vector<std::string>{};
    EXPECT_EQ(module.changed, expected) << c.text;
  }
}

TEST_F(ModuleReaderTest, ModuleLineGoesThroughSetModule) {
  ReaderModule module;
  EXPECT_TRUE(sandbox::ReadModuleText(module, "module = wpLaserX\n", "m.txt").Ok());
  EXPECT_STREQ(module.GetModule(), "wpLaserX");
  // A name of 64 characters is an error, and the name set by the line before must survive it.
  EXPECT_FALSE(sandbox::ReadModuleText(module, "module = " + std::string(64, 'x'), "m.txt").Ok());
  EXPECT_STREQ(module.GetModule(), "wpLaserX");
}

TEST_F(ModuleReaderTest, BadLinesAreErrorsWithFileAndLine) {
  using namespace std::string_literals;
  // The lines are std::string, and those with a NUL use the s suffix, because a plain literal
  // would be cut at the NUL: "count = 4\0x"s keeps all 11 characters, while as a C string it would
  // read as the valid "count = 4".
  const std::pair<std::string, const char*> cases[] = {
      {"count = abc", "m.txt:1: bad number 'abc'"},
      {"count = 4x", "m.txt:1: bad number '4x'"},
      {"count = 99999999999", "m.txt:1: value out of range"},
      {"count = 1 2", "m.txt:1: expected 1 value, found 2"},
      {"count =", "m.txt:1: expected 1 value, found 0"},
      {"speed = 1e40", "m.txt:1: value out of range"},
      {"speed = nan", "m.txt:1: bad number"},
      {"color = 256 0 0 0", "m.txt:1: value out of range '256'"},
      {"color = -1 0 0 0", "m.txt:1: value out of range '-1'"},
      {"color = 1 2 3", "m.txt:1: expected 4 values, found 3"},
      {"origin = 1 2 x", "m.txt:1: bad number 'x'"},
      {"span = 1 2 3", "m.txt:1: expected 2 values, found 3"},
      {"shader = abcdefgh", "m.txt:1: string too long (8 characters, at most 7)"},
      {"no equals here", "m.txt:1: malformed line"},
      {" = 5", "m.txt:1: malformed line"},
      {"two keys = 5", "m.txt:1: malformed line"},
      {"count = 4\0x"s, "m.txt:1: malformed line, contains a NUL byte"},
      {"count\0junk = 4"s, "m.txt:1: malformed line, contains a NUL byte"},
      {"shader = ab\0cd"s, "m.txt:1: malformed line, contains a NUL byte"},
  };
  for (const auto& [line, message] : cases) {
    ReaderModule module;
    const sandbox::ModuleReadResult result = sandbox::ReadModuleText(module, line, "m.txt");
    // Asserted rather than expected, since the next check reads errors[0].
    ASSERT_EQ(result.errors.size(), 1u) << line;
    // rfind from position 0 is a test for a prefix, so a message may go on after the part listed,
    // for instance with the name of the key.
    EXPECT_EQ(result.errors[0].rfind(message, 0), 0u) << line << " gave " << result.errors[0];
    EXPECT_TRUE(module.changed.empty()) << line;
  }
}

TEST_F(ModuleReaderTest, UnknownKeyIsAWarning) {
  ReaderModule module;
  // The unknown key comes first to show that reading goes on past it, and the last line has no
  // newline to show that it is still read.
  const sandbox::ModuleReadResult result = sandbox::ReadModuleText(module, "nosuch = 5\ncount = 3", "m.txt");
  EXPECT_TRUE(result.Ok());
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].rfind("m.txt:1: warning: unknown key 'nosuch'", 0), 0u);
  EXPECT_EQ(module.count, 3);
}

// A number too small for a float reads as 0, as the engine's reader takes it, with a warning; a
// zero written as one is no warning.
TEST_F(ModuleReaderTest, ANumberThatUnderflowsToZeroIsAWarning) {
  // The smallest float above zero is about 1.4e-45, so 1e-50 becomes 0 and is warned about, while
  // 1e-40 is still representable. 0e-99 has a tiny exponent but is a true zero, so the exponent
  // alone must not trigger the warning.
  const std::pair<const char*, bool> cases[] = {
      {"1e-50", true},  {"-2.5e-60", true}, {"0x1p-200", true}, {"0.0000", false},
      {"0e-99", false}, {"-0", false},      {"0x0p-3", false},  {"1e-40", false},  // a subnormal float
  };
  for (const auto& [number, warned] : cases) {
    SCOPED_TRACE(number);
    ReaderModule module;
    const sandbox::ModuleReadResult result =
        sandbox::ReadModuleText(module, std::string("speed = ") + number + "\n", "m.txt");
    ASSERT_TRUE(result.Ok());
    // speed starts at 2, so a zero here proves the number was stored. Only 1e-40 must stay above
    // zero; -0 compares equal to 0.
    EXPECT_EQ(module.speed == 0.0f, std::string(number) != "1e-40");
    if (warned) {
      ASSERT_EQ(result.warnings.size(), 1u);
      EXPECT_EQ(result.warnings[0], std::string("m.txt:1: warning: '") + number +
                                        "' is too small for a float and reads as 0 for speed");
    } else {
      // The streamed warnings[0] is evaluated only when the check fails, and then the list has an
      // entry.
      EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
    }
  }
}

TEST_F(ModuleReaderTest, FileWithAnErrorChangesNothing) {
  ReaderModule module;
  const std::string text =
      "module = other\r\ncount = 5\r\nshader = xyz\r\ncolor = 1 2 3 400\r\nspeed = 9\r\n";
  const sandbox::ModuleReadResult result = sandbox::ReadModuleText(module, text, "m.txt");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].rfind("m.txt:4: ", 0), 0u) << result.errors[0];
  EXPECT_EQ(module.count, 1);
  EXPECT_EQ(module.speed, 2.0f);
  EXPECT_STREQ(module.shader, "a");
  EXPECT_STREQ(module.GetModule(), "original");
  EXPECT_TRUE(module.changed.empty());
}

// Every parameter's value as text, "name=value", in name order (Create sorts the records).
std::vector<std::string> ValueTexts(vexObjClass& module) {
  std::vector<std::string> texts;
  // One buffer serves all parameters; each text is copied into a string before the next call
  // overwrites it.
  char text[PARAM_TEXT_SIZE];
  for (int i = 0; i < module.num_params; ++i) {
    module.GetParam(i)->GetValueText(text);
    texts.push_back(std::string(module.GetParam(i)->name) + "=" + text);
  }
  // One of the modules compared has been through Create and the other hasn't, so their parameters
  // may be in different orders; sorting makes the lists comparable.
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Every component of every parameter differs from its default (in the digits Save writes), so
// each one read wrongly shows.
TEST_F(ModuleReaderTest, ReadsBackWhatSaveWrote) {
  TempDir dir;
  ReaderModule saved;
  // The fractions used here, such as 0.125 and -1.25, are exact in binary and short in decimal, so
  // they can pass through text and still compare equal bit for bit.
  saved.count = -12;
  saved.speed = 0.125f;
  saved.color = 0x01020304u;
  saved.origin[0] = -1.25f;
  saved.origin[1] = 7.5f;
  saved.origin[2] = 3.75f;
  saved.span[0] = 9;
  saved.span[1] = -2;
  std::strcpy(saved.shader, "beam");
  saved.Create();
  ASSERT_EQ(saved.Save(dir.File("m.txt").c_str()), 1);

  ReaderModule read;
  const sandbox::ModuleReadResult result = sandbox::ReadModuleFile(read, dir.File("m.txt"));
  ASSERT_TRUE(result.Ok()) << result.errors[0];
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(read.count, -12);
  EXPECT_EQ(read.speed, 0.125f);
  EXPECT_EQ(read.color, 0x01020304u);
  EXPECT_EQ(read.origin[1], 7.5f);
  EXPECT_EQ(read.span[0], 9);
  EXPECT_STREQ(read.shader, "beam");
  // Covers every registered parameter, so one added to ReaderModule later is compared without a
  // new line here.
  EXPECT_EQ(ValueTexts(read), ValueTexts(saved));
  // The texts could hide a difference smaller than the digits printed, so the arrays are compared
  // byte by byte as well.
  EXPECT_EQ(std::memcmp(read.origin, saved.origin, sizeof(saved.origin)), 0);
  EXPECT_EQ(std::memcmp(read.span, saved.span, sizeof(saved.span)), 0);
  // Counts parameters, not numbers: origin's three components and span's two add one each.
  EXPECT_EQ(result.changed, 6);

  EXPECT_FALSE(sandbox::ReadModuleFile(read, dir.File("none.txt")).Ok());
}

// A path that names no readable file is an error, never an empty module of defaults.
TEST_F(ModuleReaderTest, AFileThatCannotBeReadIsAnError) {
  TempDir dir;
  const struct {
    const char* what;
    std::string path;
    std::string error;
  } cases[] = {
    {"missing", dir.File("none.txt"), dir.File("none.txt") + ": cannot open the module file"},
#if !defined(_WIN32)  // a folder does not open on Windows: the case above
    {"a folder", dir.Path(), dir.Path() + ": cannot read the module file"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderModule read;
    const sandbox::ModuleReadResult result = sandbox::ReadModuleFile(read, c.path);
    // Comparing the whole list demands exactly one error with exactly this text, path included.
    EXPECT_EQ(result.errors, std::vector<std::string>{c.error});
    // No parameter may count as changed when nothing could be read.
    EXPECT_EQ(result.changed, 0);
  }
}

}  // namespace
}  // namespace wpl::testing
