// The controls come from the class's parameters as the worker answers them: key, value, kind and
// unit, and the sensible range only for a parameter that has one.

#include "serve/param_list.h"

#include <gtest/gtest.h>

namespace sandbox {
namespace {

TEST(ParamListTest, EachParameterGetsItsKindUnitAndARangeOnlyWhenItHasOne) {
  const std::vector<ParamFacts> params = {
      {"color", "255 255 64 32", "color", "A R G B, each 0 to 255", std::nullopt, ""},
      {"damage", "20", "integer", "damage points", SensibleBounds{1, 1000}, "1 to 1000"},
      {"mystery", "a = b", "text", "", std::nullopt, ""},
  };
  const nlohmann::json list = ParamList(params);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (nlohmann::json{{"key", "color"},
                                     {"value", "255 255 64 32"},
                                     {"kind", "color"},
                                     {"unit", "A R G B, each 0 to 255"}}));
  EXPECT_EQ(list[1], (nlohmann::json{{"key", "damage"},
                                     {"value", "20"},
                                     {"kind", "integer"},
                                     {"unit", "damage points"},
                                     {"low", 1.0},
                                     {"high", 1000.0},
                                     {"range", "1 to 1000"}}));
  EXPECT_EQ(list[2]["value"], "a = b");
  EXPECT_FALSE(list[2].contains("low"));
}

}  // namespace
}  // namespace sandbox
