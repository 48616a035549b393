// Options that do not go together are refused by the program before anything runs: exit code 2,
// a message that names both, and no file written.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// Each test starts in a fresh folder holding only the two input files SetUp writes. ExpectRefused
// then runs the real program there and compares exit code, both output streams and the folder's
// contents exactly, so a half-done run shows as well as a wrong message.
class RefusalsTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // One file serves both --load-game and --merge in the samples. Its text is neither a saved
    // game nor a part, so the expected messages can only come if the options are judged before the
    // file is read.
    WriteFileBytes(dir_.File("game.sav"), "not read: refused first");
    // Named relative to the folder the program runs in, so Windows reads it too.
    WriteFileBytes(dir_.File("b.txt"), "module = wpLaser\n");
  }

  // Bare names, not paths, and no descent into subfolders. A set makes the comparison independent
  // of the order in which the system lists the folder.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  // Runs the program in the folder with the sample arguments of each option.
  void ExpectRefused(const std::vector<std::string>& options, const std::string& message) {
    std::string arguments;
    // at() throws for a name that has no sample, so a mistyped option in a table fails the test
    // instead of quietly running with fewer options. {"--png", "--no-png"} becomes " --png p.png
    // --no-png".
    for (const std::string& option : options) arguments += " " + samples_.at(option);
    SCOPED_TRACE(arguments);
    // RunProgram changes into the folder first, so the relative names in the samples land where
    // Files() looks.
    EXPECT_EQ(RunProgram(dir_.Path(), arguments), 2);
    std::string err = ReadFileBytes(dir_.File("err.txt"));
    std::erase(err, '\r');  // a Windows program's stderr is in text mode
    // The whole text is compared, so a second message or a usage hint after the first would fail
    // too.
    EXPECT_EQ(err, "laser-sandbox: " + message + "\n");
    EXPECT_EQ(ReadFileBytes(dir_.File("out.txt")), "");
    // The shell's redirections make out.txt and err.txt, and SetUp made the other two. Any further
    // name, such as p.png or g.sav, means that the program wrote before it refused.
    EXPECT_EQ(Files(), (std::set<std::string>{"b.txt", "err.txt", "game.sav", "out.txt"}));
  }

  // The key is the name a message uses, the value the text put on the command line. --find brings
  // its --vary, or it would be refused for lacking that instead; "--find alone" is a key of this
  // table only and gives the bare option. The quotes around the --expect condition keep the shell
  // from taking <= as a redirection.
  const std::map<std::string, std::string> samples_ = {
      {"--png", "--png p.png"},
      {"--no-png", "--no-png"},
      {"--png-frame", "--png-frame 2"},
      {"--events", "--events e.jsonl"},
      {"--events-draw", "--events-draw"},
      {"--html", "--html r.html"},
      {"--save-game", "--save-game g.sav --at 2"},
      {"--load-game", "--load-game game.sav"},
      {"--frames", "--frames 5"},
      {"--seed", "--seed 3"},
      {"--set", "--set damage=3"},
      {"--expect", "--expect \"explosions <= 40\""},
      {"--rank", "--rank explosions"},
      {"--figures", "--figures"},
      {"--seeds", "--seeds 1..2"},
      {"--sweep", "--sweep damage=1,2"},
      {"--jobs", "--jobs 2"},
      {"--time-limit", "--time-limit 5"},
      {"--table", "--table csv t.csv"},
      {"--compare", "--compare b.txt"},
      {"--watch", "--watch"},
      {"--print-params", "--print-params"},
      {"--save-module", "--save-module m.txt"},
      {"--describe", "--describe"},
      {"--serve", "--serve"},
      {"--port", "--port 8080"},
      {"--shard", "--shard 1/2 s.part"},
      {"--merge", "--merge game.sav"},
      {"--find", "--find --vary damage=1..9"},
      {"--find alone", "--find"},
      {"--vary", "--vary damage=1..9"},
      {"--budget", "--budget 5"},
      {"--junit", "--junit j.xml"},
  };
};

TEST_F(RefusalsTest, OptionsThatDoNotGoTogetherAreRefusedNamingBoth) {
  // Each row pairs every option of its first list with every one of its second. The side matters:
  // the message names the option of the first list first, so moving an option across changes the
  // text expected.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> not_together = {
      {{"--png", "--png-frame"}, {"--no-png"}},
      {{"--watch"}, {"--seeds", "--sweep", "--compare"}},
      {{"--junit"}, {"--compare", "--watch"}},
      {{"--compare"}, {"--sweep"}},
      {{"--compare"}, {"--table", "--jobs", "--time-limit", "--rank", "--shard"}},
      {{"--merge"},
       {"--png",       "--no-png",       "--png-frame",   "--events",   "--events-draw", "--save-game",
        "--load-game", "--frames",       "--seed",        "--set",      "--expect",      "--rank",
        "--figures",   "--seeds",        "--sweep",       "--jobs",     "--time-limit",  "--compare",
        "--watch",     "--print-params", "--save-module", "--describe", "--serve",       "--port",
        "--shard",     "--find",         "--vary",        "--budget",   "--junit"}},
      {{"--seeds", "--sweep"},
       {"--png", "--png-frame", "--events", "--save-game", "--load-game", "--figures"}},
      {{"--seeds"}, {"--seed"}},
      {{"--compare"}, {"--events", "--save-game", "--figures"}},
      {{"--describe", "--print-params", "--save-module"},
       {"--png", "--png-frame", "--events", "--html", "--save-game", "--load-game", "--frames", "--seed",
        "--figures", "--seeds", "--sweep", "--compare", "--watch", "--expect", "--rank", "--vary", "--budget",
        "--junit"}},
      {{"--describe", "--print-params"}, {"--find"}},
      {{"--describe"}, {"--print-params", "--save-module", "--set"}},
      // A search runs its points as a sweep runs its variants, and prints its answer, not a table.
      {{"--find"},
       {"--sweep", "--compare", "--watch", "--table", "--rank", "--shard", "--png", "--png-frame", "--events",
        "--html", "--save-game", "--load-game", "--figures"}},
  };
  for (const auto& [firsts, seconds] : not_together) {
    for (const std::string& first : firsts) {
      for (const std::string& second : seconds) {
        // The row with --png and --png-frame against --no-png makes two pairs and four runs; the
        // first pair expects "--png cannot be combined with --no-png" both times.
        ExpectRefused({first, second}, first + " cannot be combined with " + second);
        ExpectRefused({second, first}, first + " cannot be combined with " + second);  // in either order
      }
    }
  }
}

// Apart from the table above, which is long enough under Wine already.
TEST_F(RefusalsTest, ServeIsRefusedWithWhatItWouldIgnoreNamingBoth) {
  // The loop variable is a std::string, made from each literal, so that it can be joined to the
  // message and passed on as an option name.
  for (const std::string other : {"--seeds", "--sweep", "--compare", "--watch", "--png", "--png-frame",
                                  "--events", "--html", "--save-game", "--load-game", "--figures",
                                  "--describe", "--print-params", "--save-module", "--find", "--junit"}) {
    ExpectRefused({"--serve", other}, "--serve cannot be combined with " + other);
    ExpectRefused({other, "--serve"}, "--serve cannot be combined with " + other);
  }
}

// Here an option mostly stands by itself, so the refusal is for a missing companion. The
// alternatives differ from one to the next: --jobs accepts --find, --rank does not.
TEST_F(RefusalsTest, OptionsGivenWithoutWhatTheyNeedAreRefusedNamingIt) {
  ExpectRefused({"--table"}, "--table needs --seeds or --sweep or --merge");
  ExpectRefused({"--jobs"}, "--jobs needs --seeds or --sweep or --find");
  ExpectRefused({"--time-limit"}, "--time-limit needs --seeds or --sweep or --find");
  ExpectRefused({"--events-draw"}, "--events-draw needs --events");
  ExpectRefused({"--rank"}, "--rank needs --seeds or --sweep");
  ExpectRefused({"--port"}, "--port needs --serve");
  ExpectRefused({"--shard"}, "--shard needs --seeds or --sweep");
  // A part is no table: the merge writes it.
  ExpectRefused({"--seeds", "--shard", "--table"}, "--shard cannot be combined with --table");
  ExpectRefused({"--find alone"}, "--find needs --vary");
  ExpectRefused({"--vary"}, "--vary needs --find");
  ExpectRefused({"--budget"}, "--budget needs --find");
}

}  // namespace
}  // namespace wpl::testing
