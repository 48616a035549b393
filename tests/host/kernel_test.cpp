// Console, console variables, timers and the random source.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "../../engine/kernel.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using KernelTest = wpl::testing::HostTest;

// Output far longer than a typical line must arrive whole, after the text of the earlier call.
TEST_F(KernelTest, PrintFormatsIntoTheSinkWhateverTheLength) {
  vexConsole_Print("\n%2d: %s = %s", 3, "damage", "12");
  const std::string long_text(2000, 'x');
  vexConsole_Print("%s|", long_text.c_str());
  EXPECT_EQ(Console(), "\n 3: damage = 12" + long_text + "|");
}

// Checks the layout of vexVariable: the integer value has to sit four bytes into the struct.
int32_t WordAtOffset4(const vexVariable* var) {
  std::int32_t word;
  std::memcpy(&word, reinterpret_cast<const char*>(var) + 4, sizeof(word));
  return word;
}

TEST_F(KernelTest, VariableIsMadeOncePerNameWithItsDefaultParsed) {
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
  // For each case the variable is made once, then looked up in upper case with the default "99".
  // The same pointer and the old value must come back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vexVariable* var = vexConsole_GetVar(c.name, c.kind, c.default_text, nullptr);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->int_value, c.int_value);
    EXPECT_EQ(WordAtOffset4(var), c.int_value);
    EXPECT_FLOAT_EQ(var->float_value, c.float_value);
    EXPECT_STREQ(var->text, c.default_text);

    std::string upper = c.name;
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(vexConsole_GetVar(upper.c_str(), PARAM_INT, "99", nullptr), var);
    EXPECT_EQ(host::FindVar(c.name), var);
    EXPECT_EQ(var->int_value, c.int_value) << "a second default must not change the first";
  }
}

// A reset puts the default back into the existing variable, number and text alike, so pointers to
// it stay valid.
TEST_F(KernelTest, ResetAllRestoresDefaultsAtTheSameAddress) {
  vexVariable* var = vexConsole_GetVar("kt_reset", PARAM_INT, "1", nullptr);
  host::SetVarInt("kt_reset", 0);
  EXPECT_EQ(WordAtOffset4(var), 0);
  EXPECT_STREQ(var->text, "0");
  host::ResetAll();
  EXPECT_EQ(host::FindVar("kt_reset"), var);
  EXPECT_EQ(var->int_value, 1);
  EXPECT_STREQ(var->text, "1");
}

// Names and texts longer than their arrays are truncated, not refused; a null name gives no
// variable.
TEST_F(KernelTest, VariableNamesAndTextsAreBounded) {
  const std::string long_name(200, 'n');
  const std::string long_text(1000, 't');
  vexVariable* var = vexConsole_GetVar(long_name.c_str(), PARAM_STRING, long_text.c_str(), nullptr);
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(std::strlen(var->name), sizeof(var->name) - 1);
  EXPECT_EQ(std::strlen(var->text), sizeof(var->text) - 1);
  EXPECT_EQ(vexConsole_GetVar(nullptr, PARAM_INT, "1", nullptr), nullptr);
}

TEST_F(KernelTest, TimersAnswerPerChannel) {
  // Small channels and those far out or negative answer alike.
  const std::int32_t channels[] = {0, 7, 255, 256, 100000, -1, INT32_MIN, INT32_MAX};
  // Every channel gets its own pair, such as 18 ticks and 1.0 for channel 255 at index 2. Reading
  // starts only after all are set, so two channels sharing a slot would show. Multiples of 0.5 are
  // exact in a float, which allows EXPECT_EQ.
  for (std::size_t i = 0; i < std::size(channels); ++i) {
    host::SetTimer(channels[i], 16 + static_cast<std::uint32_t>(i), 0.5f * static_cast<float>(i));
  }
  for (std::size_t i = 0; i < std::size(channels); ++i) {
    SCOPED_TRACE(channels[i]);
    EXPECT_EQ(vexTimer_GetDeltaTicks(channels[i]), 16 + i);
    EXPECT_EQ(vexTimer_GetDeltaTime(channels[i]), 0.5f * static_cast<float>(i));
  }
  // Channels that were never set answer zero, the same as after ClearTimers.
  EXPECT_EQ(vexTimer_GetDeltaTicks(3), 0u);
  EXPECT_EQ(vexTimer_GetDeltaTime(-2), 0.0f);
  host::ClearTimers();
  for (const std::int32_t channel : channels) {
    EXPECT_EQ(vexTimer_GetDeltaTicks(channel), 0u);
    EXPECT_EQ(vexTimer_GetDeltaTime(channel), 0.0f);
  }
}

// Each call advances the one shared generator, so the order of the draws in a test matters.
std::vector<std::uint32_t> Draw(int count) {
  std::vector<std::uint32_t> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(vexRandom_Rand());
  return numbers;
}

TEST_F(KernelTest, RandomIsSeededInRangeAndRestorable) {
  // Must come before any seeding here, as it records the sequence that follows the fixture's
  // reset.
  const std::vector<std::uint32_t> after_reset = Draw(100);
  host::SeedRandom(1);
  EXPECT_EQ(Draw(100), after_reset) << "ResetAll seeds 1";
  // 200 numbers have been drawn by now, but seeding restarts the count, leaving 100.
  EXPECT_EQ(host::RandomDraws(), 100u);
  host::SeedRandom(2);
  EXPECT_NE(Draw(100), after_reset);

  // Each bound starts at the opposite end of the range, so the first draw replaces it.
  std::uint32_t low = 32767;
  std::uint32_t high = 0;
  for (std::uint32_t n : Draw(100000)) {
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_LE(high, 32767u);
  // With 100000 draws over 32768 values, about 200 should fall in each end band, so a generator
  // that misses either end fails. The seed is fixed, so the outcome doesn't vary between runs.
  EXPECT_GT(high, 32700u);
  EXPECT_LT(low, 70u);

  // The state marks a position within the sequence, so restoring it repeats the next ten numbers
  // without seeding again.
  const std::uint64_t state = host::GetRandomState();
  const std::vector<std::uint32_t> ahead = Draw(10);
  host::SetRandomState(state);
  EXPECT_EQ(Draw(10), ahead);
}

}  // namespace
