// The controls come from the class's listing, each with its kind from the descriptions and the
// sensible range --describe gives.

#include "serve/param_list.h"

#include <gtest/gtest.h>

namespace sandbox {
namespace {

TEST(ParamListTest, EachListedParameterGetsItsKindUnitAndSensibleRange) {
  const std::string listing =
      "\n 1: color = 255 255 64 32\n 2: damage = 20\r\n 3: deflect_rnd = 4.00000\n"
      " 4: shader = a = b\n 5: mystery = 1\nnot a parameter\n";
  const std::string descriptions =
      "damage\n  kind      integer, damage points\n  range     1 to 1000\n\n"
      "color\n  kind      color, A R G B, each 0 to 255\n\n"
      "deflect_rnd\n  kind      float, degrees\n\n"
      "shader\n  kind      text, shader name\n  see also  kind of thing\n";
  const nlohmann::json params = ParamList(listing, descriptions);
  ASSERT_EQ(params.size(), 5u);
  EXPECT_EQ(params[0], (nlohmann::json{{"key", "color"},
                                       {"value", "255 255 64 32"},
                                       {"kind", "color"},
                                       {"unit", "A R G B, each 0 to 255"}}));
  EXPECT_EQ(params[1]["value"], "20");
  EXPECT_EQ(params[1]["kind"], "integer");
  EXPECT_EQ(params[1]["unit"], "damage points");
  EXPECT_EQ(params[1]["low"], 1.0);
  EXPECT_EQ(params[1]["high"], 1000.0);
  EXPECT_EQ(params[1]["range"], "1 to 1000");
  EXPECT_EQ(params[2]["kind"], "float");
  EXPECT_TRUE(params[2].contains("low"));
  EXPECT_EQ(params[3]["value"], "a = b");  // the first " = " ends the key
  EXPECT_EQ(params[3]["kind"], "text");
  EXPECT_FALSE(params[3].contains("low"));
  EXPECT_EQ(params[4]["kind"], "text");  // undescribed: edited as its text
}

}  // namespace
}  // namespace sandbox
