// Numbers written without the C library: the digits of "%.Nf" and "%d" in the "C" locale,
// correctly rounded, at every size of float, and cut to the buffer given.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "../../_INCLUDE/decimal_text.h"

namespace {

std::string Fixed(float value, int decimals, std::size_t size = kNumberTextSize) {
  char text[kNumberTextSize + 8];
  const std::size_t length = WriteFixed(text, size, value, decimals);
  EXPECT_EQ(length, std::string(text).size());
  return text;
}

std::string Printed(float value, int decimals) {
  char text[128];
  std::snprintf(text, sizeof(text), "%.*f", decimals, static_cast<double>(value));
  return text;
}

TEST(DecimalText, FixedCases) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {100.0f, 5, "100.00000"},
      {-0.5f, 5, "-0.50000"},
      {0.25f, 2, "0.25"},
      {0.125f, 2, "0.12"},  // a tie goes to the even digit
      {0.375f, 2, "0.38"},
      {2.5f, 0, "2"},
      {3.5f, 0, "4"},
      {0.1f, 9, "0.100000001"},
      {-0.0f, 5, "-0.00000"},
      {-0.000001f, 5, "-0.00000"},  // the sign of a value that rounds to zero stays
      {0.0000051f, 5, "0.00001"},
      {16777216.0f, 2, "16777216.00"},
      {FLT_MAX, 5, "340282346638528859811704183484516925440.00000"},
      {-FLT_MAX, 0, "-340282346638528859811704183484516925440"},
      {FLT_TRUE_MIN, 9, "0.000000000"},
      {FLT_MIN, 5, "0.00000"},
      {INFINITY, 5, "inf"},
      {-INFINITY, 2, "-inf"},
      {NAN, 5, "nan"},
      {99.999995f, 5, "99.99999"},
      {999.995f, 2, "999.99"},  // 999.9949951...: the float, not the decimal, is rounded
      {1000.005f, 2, "1000.01"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.text;
}

// The C library in the "C" locale is the reference: every size and kind of float, and the
// decimals the value texts use and the rest.
TEST(DecimalText, FixedMatchesTheCLibraryInTheCLocale) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::mt19937 random(20270105);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isnan(value)) continue;
    const int decimals = i % 4 == 0 ? static_cast<int>(random() % (kMaxDecimals + 1)) : (i % 2 == 0 ? 5 : 2);
    ASSERT_EQ(Fixed(value, decimals), Printed(value, decimals)) << std::hexfloat << value << " " << decimals;
    ++checked;
  }
  // Near the rounding points: halves of the last decimal, whole and small numbers.
  for (int n = 0; n < 20000; ++n) {
    for (int decimals : {0, 2, 5}) {
      const float base = static_cast<float>(n) / std::pow(10.0f, static_cast<float>(decimals)) +
                         0.5f / std::pow(10.0f, static_cast<float>(decimals));
      for (float value : {base, std::nextafter(base, 0.0f), std::nextafter(base, 1e30f), -base}) {
        ASSERT_EQ(Fixed(value, decimals), Printed(value, decimals))
            << std::hexfloat << value << " " << decimals;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(DecimalText, IntCases) {
  const std::int32_t values[] = {0, 7, -1, 42, 1000000, INT_MAX, INT_MIN};
  for (std::int32_t value : values) {
    char text[kNumberTextSize];
    const std::size_t length = WriteInt(text, sizeof(text), value);
    EXPECT_EQ(text, std::to_string(value));
    EXPECT_EQ(length, std::to_string(value).size());
  }
}

TEST(DecimalText, CutToTheBufferAndTerminated) {
  EXPECT_EQ(Fixed(100.0f, 5, 4), "100");
  EXPECT_EQ(Fixed(-2.5f, 2, 1), "");
  char text[3] = {'x', 'x', 'x'};
  EXPECT_EQ(WriteInt(text, sizeof(text), -1234), 2u);
  EXPECT_STREQ(text, "-1");
  EXPECT_EQ(WriteFixed(text, 0, 1.0f, 2), 0u);
  EXPECT_STREQ(text, "-1");  // nothing written into no room
}

}  // namespace
