// A sweep split into parts run as processes of their own: the parts' merge is the table one run
// of the sweep makes, byte for byte, in every form (text, CSV, JSON, page); parts of other sweeps, a missing
// or repeated part and a file that is no part are refused, naming the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/sandbox_run.h"
#include "studies/exit_codes.h"
#include "studies/shard.h"

namespace wpl::testing {
namespace {

// Each part's first run must be the run after the last one of the part before it, starting at 0
// and ending at total, which leaves no room for a gap or an overlap. The ranges are half-open:
// last is one past the part's final run.
TEST(ShardRunsTest, EveryRunInExactlyOnePartInOrder) {
  for (const std::size_t total : {0u, 1u, 5u, 12u, 13u}) {
    for (const std::size_t count : {1u, 2u, 3u, 7u, 20u}) {
      SCOPED_TRACE(std::to_string(total) + " runs in " + std::to_string(count) + " parts");
      std::size_t next = 0;
      for (std::size_t k = 1; k <= count; ++k) {
        std::size_t first = 0;
        std::size_t last = 0;
        sandbox::ShardRuns({k, count}, total, first, last);
        EXPECT_EQ(first, next);
        // For 13 runs in 20 parts the bound is 13 / 20 + 1 = 1, so some parts are empty (first ==
        // last). The values are unsigned, so a last below first would wrap to a huge number and
        // fail here too.
        EXPECT_LE(last - first, total / count + 1);
        next = last;
      }
      EXPECT_EQ(next, total);
    }
  }
  sandbox::ShardOf shard;
  std::string error;
  EXPECT_TRUE(sandbox::ParseShard("3/3", shard, error));
  EXPECT_EQ(shard.index, 3u);
  // The index counts from 1 up to and including the count, so 3/3 passes while 0/3 and 4/3 do not.
  // Signs and trailing characters are refused, and 1/99999999 shows that the count has an upper
  // limit of its own.
  for (const char* bad : {"0/3", "4/3", "1/0", "1", "/3", "1/3x", "-1/3", "+1/3", "1/99999999"}) {
    EXPECT_FALSE(sandbox::ParseShard(bad, shard, error)) << bad;
  }
}

// A part's header as the records' fields: a count, then "<length>:<bytes>" each.
std::string Header(const std::vector<std::string>& items) {
  // The number of items is itself written with its length in front: 8 items give "1:8", and 12
  // would give "2:12". An empty item becomes "0:".
  std::string text = "laser-sandbox sweep part\n" + std::to_string(std::to_string(items.size()).size()) +
                     ":" + std::to_string(items.size());
  for (const std::string& item : items) text += std::to_string(item.size()) + ":" + item;
  return text;
}

TEST(ReadPartTest, CountsNoFileCouldHoldAreADamagedPartNotAnAllocation) {
  sandbox::SweepPart part;
  // The first count needs more than 32 bits; the second still fits an unsigned 32-bit number, so a
  // check for overflow alone would let it through.
  for (const char* count : {"1000000000000", "4000000000"}) {
    SCOPED_TRACE(count);
    // The text ends right after these fields, so nothing follows that could back the claimed
    // count. The two calls swap the last two fields, so that each carries the huge count once
    // while the other is 0.
    EXPECT_FALSE(sandbox::ReadPart(Header({"1", "0123456789abcdef", "1", "1", count, "", count, "0"}), part));
    EXPECT_FALSE(sandbox::ReadPart(Header({"1", "0123456789abcdef", "1", "1", count, "", "0", count}), part));
  }
}

class ShardTest : public SandboxTest {
 protected:
  // The module is copied next to the parts so that commands can name it by its bare file name, as
  // the expected messages do.
  void SetUp() override {
    SandboxTest::SetUp();
    WriteFileBytes(dir_.File("laser.txt"), ReadFileBytes(ExamplePath("laser.txt")));
  }
  int Run(const std::string& arguments) { return RunProgram(dir_.Path(), arguments); }
  // Read from the file on every call, so a text needed after the next Run has to be copied first.
  std::string Out() const { return ReadFileBytes(dir_.File("out.txt")); }
  std::string Err() const { return ReadFileBytes(dir_.File("err.txt")); }
  // The N parts of the sweep, each a process of its own, as an array job would run them.
  void RunParts(const std::string& sweep, std::size_t count, const std::string& extra = "") {
    for (std::size_t k = 1; k <= count; ++k) {
      const std::string part =
          "--shard " + std::to_string(k) + "/" + std::to_string(count) + " p" + std::to_string(k) + ".part";
      // ASSERT_EQ needs a function returning void, and its failure leaves only this helper; the
      // calling test carries on.
      ASSERT_EQ(Run(sweep + " " + part + " " + extra), sandbox::kExitOk) << Err();
    }
  }
  static std::string Parts(std::size_t count) {
    std::string list;
    // Each name brings its own leading space, so the list is appended directly to "--merge". The
    // loop ends when k reaches 0, before the unsigned value could wrap.
    for (std::size_t k = count; k >= 1; --k) list += " p" + std::to_string(k) + ".part";  // any order
    return list;
  }
};

TEST_F(ShardTest, MergeIsTheSingleRunByteForByteInEveryForm) {
  // The second sweep is 3 seeds by 2 values by 2 values, 12 runs in 3 parts. The third has 2 by 2,
  // 4 runs, so at least 3 of its 7 parts are empty.
  const std::pair<const char*, std::size_t> sweeps[] = {
      {"--seeds 1..5", 2},
      {"--seeds 1..3 --sweep deflect_rnd=0,6 --sweep damage=10,50 --expect \"crate destroyed_by 2s\" "
       "--rank bounces:low",
       3},
      {"-m laser.txt --seeds 2,4 --sweep deflect_rnd=0,6", 7},  // more parts than runs: some hold none
  };
  for (const auto& [sweep, count] : sweeps) {
    SCOPED_TRACE(sweep);
    // The parts are made once and merged for both formats. They run with two jobs and the single
    // run is given no such option, so the number of jobs must not show in the result.
    RunParts(sweep, count, "--jobs 2");
    for (const char* format : {"csv", "json"}) {
      SCOPED_TRACE(format);
      const std::string outputs = std::string("--table ") + format + " table." + format + " --html page.html";
      ASSERT_EQ(Run(std::string(sweep) + " " + outputs), sandbox::kExitOk) << Err();
      // The merge writes to the same file names, so the single run's results are taken into
      // strings before it replaces them.
      const std::string single_text = Out();
      const std::string single_table = ReadFileBytes(dir_.File(std::string("table.") + format));
      const std::string single_page = ReadFileBytes(dir_.File("page.html"));
      // The command repeats neither the sweep nor its --expect and --rank options; what the merge
      // needs of them has to come from the parts.
      ASSERT_EQ(Run("--merge" + Parts(count) + " " + outputs), sandbox::kExitOk) << Err();
      EXPECT_EQ(Out(), single_text);
      EXPECT_EQ(ReadFileBytes(dir_.File(std::string("table.") + format)), single_table);
      EXPECT_EQ(ReadFileBytes(dir_.File("page.html")), single_page);
    }
  }
}

TEST_F(ShardTest, DigestIsOfTheInputsBytesNotTheirPathsOrTheOutputs) {
  const std::string sweep = "--seeds 1..4 --sweep deflect_rnd=0,6";
  WriteFileBytes(dir_.File("copy.txt"), ReadFileBytes(dir_.File("laser.txt")));
  ASSERT_EQ(Run("-m laser.txt " + sweep + " --shard 1/2 p1.part --jobs 1"), sandbox::kExitOk) << Err();
  ASSERT_EQ(Run("-m copy.txt " + sweep + " --shard 2/2 p2.part --jobs 3"), sandbox::kExitOk) << Err();
  ASSERT_EQ(Run("--merge p1.part p2.part"), sandbox::kExitOk) << Err();

  // One added line changes the module's content under the same path. Only part 2 is made again, so
  // p1.part still stands for the former content and the two no longer match.
  WriteFileBytes(dir_.File("copy.txt"), ReadFileBytes(dir_.File("laser.txt")) + "damage = 41\n");
  ASSERT_EQ(Run("-m copy.txt " + sweep + " --shard 2/2 p2.part"), sandbox::kExitOk) << Err();
  EXPECT_EQ(Run("--merge p1.part p2.part"), sandbox::kExitUsage);
  EXPECT_NE(Err().find("--merge p2.part: a part of another sweep than p1.part"), std::string::npos) << Err();
}

TEST_F(ShardTest, RefusesPartsThatAreNotEveryPartOfOneSweepOnce) {
  const std::string sweep = "--seeds 1..4 --sweep deflect_rnd=0,6";
  RunParts(sweep, 3);
  // Same index and count as p2.part, so only the changed setting can give it away. four.part is
  // the reverse: the same sweep, split into another number of parts.
  ASSERT_EQ(Run(sweep + " --set damage=11 --shard 2/3 other.part"), sandbox::kExitOk) << Err();
  ASSERT_EQ(Run(sweep + " --shard 2/4 four.part"), sandbox::kExitOk) << Err();
  WriteFileBytes(dir_.File("cut.part"), ReadFileBytes(dir_.File("p3.part")).substr(0, 200));
  // A table that exists beforehand: every refused merge below asks to write to this name and must
  // leave its content alone.
  WriteFileBytes(dir_.File("table.csv"), "kept");
  const std::pair<const char*, const char*> cases[] = {
      {"p1.part p3.part", "--merge: part 2 of 3 is missing"},
      {"p1.part p2.part p2.part p3.part", "--merge p2.part: part 2 of 3 again (also in p2.part)"},
      {"p1.part other.part p3.part", "--merge other.part: a part of another sweep than p1.part"},
      {"p1.part four.part p3.part", "--merge four.part: part 2 of 4, but p1.part is part 1 of 3"},
      {"p1.part p2.part cut.part", "--merge cut.part: not a part of a sweep"},
      {"p1.part p2.part laser.txt", "--merge laser.txt: not a part of a sweep"},
  };
  for (const auto& [parts, message] : cases) {
    SCOPED_TRACE(parts);
    EXPECT_EQ(Run(std::string("--merge ") + parts + " --table csv table.csv"), sandbox::kExitUsage);
    EXPECT_NE(Err().find(message), std::string::npos) << Err();
    EXPECT_EQ(ReadFileBytes(dir_.File("table.csv")), "kept");
  }
}

}  // namespace
}  // namespace wpl::testing
