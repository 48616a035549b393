// The event log says who is who: a table of names first, the shot or parent beam of every
// created beam, the beam of every explosion, and colors as a module file writes them.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// One run writes its event log into a temporary folder, and the log is read back line by line,
// each line a JSON object of its own. The first line fills the tables of targets and shots; later
// lines are checked against those tables and against the beams met so far, so the order of lines
// matters. Counts gathered on the way are compared at the end with the figures in the run's
// summary.
class EventLogTest : public HostTest {};

TEST_F(EventLogTest, NamesParentsBeamsAndColorsHoldTogether) {
  TempDir dir;
  const SandboxResult run = RunBuiltInWithEvents(dir.File("events.jsonl"));
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;

  std::istringstream lines(ReadFileBytes(dir.File("events.jsonl")));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  const nlohmann::json names = nlohmann::json::parse(line);
  ASSERT_EQ(names["event"], "names") << line;
  std::map<std::uint32_t, std::string> targets;
  for (const auto& t : names["targets"]) targets[t["entity"]] = t["name"];
  EXPECT_EQ(targets, (std::map<std::uint32_t, std::string>{{1, "crate"}, {2, "mirror"}}));
  ASSERT_EQ(names["shooters"].size(), 1u);
  EXPECT_EQ(names["shooters"][0]["name"], "gunner");
  ASSERT_EQ(names["shots"].size(), 9u);

  std::set<std::uint32_t> made;  // beams created so far
  std::set<int> shots_fired;
  long long split = 0;
  long long explosions = 0;
  long long draws = 0;
  while (std::getline(lines, line)) {
    const nlohmann::json e = nlohmann::json::parse(line);
    SCOPED_TRACE(line);
    if (e["event"] == "created") {
      ASSERT_NE(e.contains("shot"), e.contains("parent"));
      if (e.contains("shot")) {
        EXPECT_TRUE(shots_fired.insert(e["shot"].get<int>()).second);
        EXPECT_EQ(names["shots"][e["shot"].get<int>() - 1]["frame"], e["frame"]);  // numbered from 1
      } else {
        // The beam's own id joins the set only after this check, so a beam that names itself or a
        // later beam as its parent fails.
        EXPECT_TRUE(made.count(e["parent"]) == 1);
        ++split;
      }
      made.insert(e["entity"].get<std::uint32_t>());
    } else if (e["event"] == "explosion") {
      EXPECT_TRUE(made.count(e["beam"]) == 1);
      ++explosions;
    } else if (e["event"] == "message" && e["name"] == "damage") {
      EXPECT_TRUE(targets.count(e["entity"]) == 1);
    } else if (e["event"] == "draw") {
      unsigned a = 0, r = 0, g = 0, b = 0;
      // The four numbers are decimal, the color hexadecimal: "255 16 32 48" must pair with
      // ff102030. They are unsigned because 255 shifted left by 24 does not fit a signed int.
      ASSERT_EQ(std::sscanf(e["draw"]["argb"].get<std::string>().c_str(), "%u %u %u %u", &a, &r, &g, &b), 4);
      EXPECT_EQ(std::stoul(e["draw"]["color"].get<std::string>(), nullptr, 16),
                (a << 24) | (r << 16) | (g << 8) | b);
      ++draws;
    }
  }
  EXPECT_EQ(shots_fired.size(), 9u);
  EXPECT_EQ(split, SummaryFigure(run.out, "beams by splitting"));
  EXPECT_EQ(explosions, SummaryFigure(run.out, "explosions"));
  // Without a single draw event the color check above would pass untested.
  EXPECT_GT(draws, 0);
}

}  // namespace
}  // namespace wpl::testing
