// The console and its variables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../engine/kernel.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using ConsoleTest = wpl::testing::HostTest;

// The second call prints 2001 characters. The closing bar comes last, so losing even one character
// at the end fails the comparison. Both calls add to the same sink, and %2d pads the 3 to " 3".
TEST_F(ConsoleTest, PrintFormatsIntoTheSinkWhateverTheLength) {
  vexConsole_Print("\n%2d: %s = %s", 3, "damage", "12");
  const std::string long_text(2000, 'x');
  vexConsole_Print("%s|", long_text.c_str());
  EXPECT_EQ(Console(), "\n 3: damage = 12" + long_text + "|");
}

// Reads the four bytes at offset 4 by address, not by field name, so moving int_value within the
// struct fails the tests. memcpy avoids an aliasing cast.
int32_t WordAtOffset4(const vexVariable* var) {
  std::int32_t word;
  std::memcpy(&word, reinterpret_cast<const char*>(var) + 4, sizeof(word));
  return word;
}

TEST_F(ConsoleTest, VariableIsMadeOncePerNameWithItsDefaultParsed) {
  struct Case {
    const char* name;
    PARAM_TYPE kind;
    const char* default_text;
    std::int32_t int_value;
    float float_value;
  };
  const Case cases[] = {
      {"kt_int", PARAM_INT, "1", 1, 1.0f},
      {"kt_negative", PARAM_INT, "-42", -42, -42.0f},
      {"kt_float", PARAM_FLOAT, "2.5", 2, 2.5f},
      {"kt_text", PARAM_STRING, "beam", 0, 0.0f},
  };
  // The default is parsed both ways whatever the kind: "2.5" gives 2 and 2.5, and "beam" gives 0
  // and 0.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vexVariable* var = vexConsole_GetVar(c.name, c.kind, c.default_text, nullptr);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->int_value, c.int_value);
    EXPECT_EQ(WordAtOffset4(var), c.int_value);
    EXPECT_FLOAT_EQ(var->float_value, c.float_value);
    EXPECT_STREQ(var->text, c.default_text);

    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Name lookup ignores case, and a repeated call returns the first variable even with another
    // kind and default.
    EXPECT_EQ(vexConsole_GetVar(upper.c_str(), PARAM_INT, "99", nullptr), var);
    EXPECT_EQ(host::FindVar(c.name), var);
    EXPECT_EQ(var->int_value, c.int_value) << "a second default must not change the first";
  }
}

TEST_F(ConsoleTest, ResetAllRestoresDefaultsAtTheSameAddress) {
  vexVariable* var = vexConsole_GetVar("kt_reset", PARAM_INT, "1", nullptr);
  // Setting the integer rewrites the text as well, so both views must agree.
  host::SetVarInt("kt_reset", 0);
  EXPECT_EQ(WordAtOffset4(var), 0);
  EXPECT_STREQ(var->text, "0");
  host::ResetAll();
  // Code that keeps the pointer from GetVar can go on using it after a reset.
  EXPECT_EQ(host::FindVar("kt_reset"), var);
  EXPECT_EQ(var->int_value, 1);
  EXPECT_STREQ(var->text, "1");
}

TEST_F(ConsoleTest, VariableNamesAndTextsAreBounded) {
  const std::string long_name(200, 'n');
  const std::string long_text(1000, 't');
  vexVariable* var = vexConsole_GetVar(long_name.c_str(), PARAM_STRING, long_text.c_str(), nullptr);
  ASSERT_NE(var, nullptr);
  // One byte of each array stays for the terminator, so an overlong string is cut to sizeof - 1
  // characters.
  EXPECT_EQ(std::strlen(var->name), sizeof(var->name) - 1);
  EXPECT_EQ(std::strlen(var->text), sizeof(var->text) - 1);
  EXPECT_EQ(vexConsole_GetVar(nullptr, PARAM_INT, "1", nullptr), nullptr);
}

}  // namespace
