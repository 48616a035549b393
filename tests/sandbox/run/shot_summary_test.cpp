// The summary's table of shots: a row a shot, a line more for each further target it hit, and
// every line within 120 columns whatever the names and numbers.

#include "run/shot_summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace wpl::testing {
namespace {

TEST(ShotSummaryTest, RowsFitIn120ColumnsAndNameEachTargetHitWithItsKill) {
  // A long name with a multi-byte character where it is cut, and a run of a million frames and
  // ten million beams; the widest numbers of all still keep their columns apart.
  const std::string long_name = "crate_of_the_abc\xC3\xA9_and_more";  // the cut falls inside the two bytes
  std::vector<sandbox::TargetState> targets = {{long_name, 1, 0, 0, 0, 0}, {"mirror", 2, 0, 0, 0, 0}};
  sandbox::ShotTable table;
  sandbox::ShotFacts first;
  first.number = 1;
  first.frame = 999999;
  first.made_beam = true;
  first.beams = 9999999;
  first.most_bounces = 999999;
  first.first_hit_frame = 999998;
  first.targets = {{999999, 99999999}, {1, 0}};
  first.kills = {{0, 999999}};
  sandbox::ShotFacts second;
  second.number = 2;
  second.frame = 9;
  second.targets.resize(2);
  table.shots = {first, second};

  std::ostringstream out;
  sandbox::WriteShotTable(out, table, targets, 0.033f);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 120u);
    all.push_back(line);
  }
  ASSERT_EQ(all.size(), 4u) << out.str();  // the heading, shot 1 on two targets, shot 2
  EXPECT_EQ(all[0].rfind("  per shot ", 0), 0u);
  EXPECT_NE(all[1].find("crate_of_the_abc~ "), std::string::npos) << "cut before a whole character";
  EXPECT_NE(all[1].find("  999999  99999999  frame 999999 (33000 s)"), std::string::npos);
  EXPECT_NE(all[2].find("mirror"), std::string::npos);
  EXPECT_EQ(all[2].find("frame"), std::string::npos) << "the kill is the crate's alone";
  EXPECT_NE(all[3].find("2 (frame 9)"), std::string::npos);
  EXPECT_NE(all[3].find("made no beam"), std::string::npos);

  // At the ends of their ranges the values run past the columns but never into each other.
  table.shots[0].beams = INT64_MAX;
  table.shots[0].most_bounces = UINT32_MAX;
  table.shots[0].targets[0] = {INT64_MAX, INT64_MIN};
  std::ostringstream wide;
  sandbox::WriteShotTable(wide, table, targets, 0.033f);
  EXPECT_NE(wide.str().find("  9223372036854775807  4294967295  "), std::string::npos) << wide.str();
  EXPECT_NE(wide.str().find("  9223372036854775807  -9223372036854775808  frame"), std::string::npos)
      << wide.str();
}

}  // namespace
}  // namespace wpl::testing
