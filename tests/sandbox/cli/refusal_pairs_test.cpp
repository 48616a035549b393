// Every pair of options either goes on to run or is refused with a message that names both: no
// pair is refused for a reason that leaves one of them out, and none is refused in one order but
// not the other. The refusals that matter are spelled out in refusals_test.cpp; this walks all.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../common/host_fixture.h"
#include "parsed_command_line.h"

namespace wpl::testing {
namespace {

struct Sample {
  std::string name;
  std::vector<std::string> args;
};

// Each option with a value it takes; files it reads are made in the folder first.
std::vector<Sample> Samples(const TempDir& dir) {
  return {
      {"--png", {"--png", dir.File("p.png")}},
      {"--no-png", {"--no-png"}},
      {"--png-frame", {"--png-frame", "2"}},
      {"--events", {"--events", dir.File("e.jsonl")}},
      {"--html", {"--html", dir.File("r.html")}},
      {"--save-game", {"--save-game", dir.File("g.sav"), "--at", "2"}},
      {"--load-game", {"--load-game", dir.File("game.sav")}},
      {"--frames", {"--frames", "5"}},
      {"--seed", {"--seed", "3"}},
      {"--set", {"--set", "damage=3"}},
      {"--expect", {"--expect", "explosions <= 40"}},
      {"--figures", {"--figures"}},
      {"--seeds", {"--seeds", "1..2"}},
      {"--sweep", {"--sweep", "damage=1,2"}},
      {"--compare", {"--compare", dir.File("b.txt")}},
      {"--watch", {"--watch"}},
      {"--print-params", {"--print-params"}},
      {"--save-module", {"--save-module", dir.File("m.txt")}},
      {"--describe", {"--describe"}},
      {"--serve", {"--serve"}},
      {"--merge", {"--merge", dir.File("part")}},
      {"--find", {"--find", "--vary", "damage=1..9"}},
      {"--junit", {"--junit", dir.File("j.xml")}},
  };
}

bool Names(const std::string& message, const std::string& option) {
  return message.find(option) != std::string::npos;
}

TEST(RefusalPairsTest, EveryPairRunsOrIsRefusedNamingBothInEitherOrder) {
  TempDir dir;
  WriteFileBytes(dir.File("game.sav"), "not read: the command line is");
  WriteFileBytes(dir.File("b.txt"), "module = wpLaser\n");
  WriteFileBytes(dir.File("part"), "not read: the command line is");
  const std::vector<Sample> samples = Samples(dir);
  for (const Sample& sample : samples) {
    const Parsed alone = Parse(sample.args);
    ASSERT_FALSE(alone.code.has_value()) << sample.name << " alone: " << alone.err;
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    for (std::size_t j = i + 1; j < samples.size(); ++j) {
      const Sample& a = samples[i];
      const Sample& b = samples[j];
      SCOPED_TRACE(a.name + " with " + b.name);
      std::vector<std::string> ab = a.args;
      ab.insert(ab.end(), b.args.begin(), b.args.end());
      std::vector<std::string> ba = b.args;
      ba.insert(ba.end(), a.args.begin(), a.args.end());
      const Parsed first = Parse(ab);
      const Parsed second = Parse(ba);
      EXPECT_EQ(first.code, second.code) << first.err << " / " << second.err;
      if (!first.code.has_value()) continue;
      EXPECT_EQ(*first.code, 2);
      EXPECT_TRUE(Names(first.err, a.name) && Names(first.err, b.name)) << first.err;
      EXPECT_EQ(first.err, second.err);  // one refusal, whichever comes first
    }
  }
}

}  // namespace
}  // namespace wpl::testing
