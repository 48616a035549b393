// The figure tables: every figure in the summary under its label, and the figures line read back
// as it was written.

#include "run/figure_table.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

#include "run/run_figures.h"
#include "run/summary.h"

namespace wpl::testing {
namespace {

// Each counted figure a different value, so a figure read from the wrong count shows.
sandbox::RunTally DistinctTally() {
  sandbox::RunTally tally;
  tally.stats.frames_run = 11;
  tally.stats.shots = 12;
  tally.stats.split_beams = 13;
  tally.stats.reflections = 14;
  tally.stats.explosions = 15;
  tally.stats.damage_messages = 16;
  tally.stats.peak_live_beams = 17;
  tally.stats.live_beams = 18;
  tally.stats.most_bounces = 19;
  // The second target has no name, so the figures line must fall back on its number and call it
  // "#2". The numbers 105, 0 and 10 are read back as damage and 21, 22 and 23 as damage per
  // second.
  tally.targets = {{"crate", 1, -5, 105, 7, 21}, {"", 2, 40, 0, 0, 22}, {"wall", 3, 90, 10, 1, 23}};
  tally.info.time_per_frame = 0.5f;
  // One entry per target, in the order of the targets. Frames count from 0 and a kill is timed at
  // its frame's end, so frame 3 at 0.5 s a frame reads (3 + 1) * 0.5 = 2.0 s. The other two
  // entries read 0.0 and null.
  tally.info.destroyed_in = {3, sandbox::kDestroyedBeforeRun, sandbox::kSurvived};
  return tally;
}

TEST(FigureTableTest, SummaryShowsEveryFigureUnderItsLabelWithItsValue) {
  const sandbox::RunTally tally = DistinctTally();
  std::ostringstream summary;
  sandbox::WriteSummary(summary, tally.info, tally.stats, tally.targets, tally.shots);
  std::set<std::string> labels;
  for (const sandbox::RunFigure& figure : sandbox::RunFigureTable()) {
    SCOPED_TRACE(figure.label);
    // A second figure with the same label would make two rows that can't be told apart, so insert
    // must report the label as new.
    EXPECT_TRUE(labels.insert(figure.label).second) << "declared twice";
    std::ostringstream row;
    // The expected row is built with WriteLabel itself, so label, padding and value must stand
    // side by side in the summary; the right number elsewhere doesn't count.
    sandbox::WriteLabel(row, figure.label);
    row << figure.read(tally.stats);
    EXPECT_NE(summary.str().find(row.str()), std::string::npos) << summary.str();
  }
  // One label for each of the nine counts DistinctTally sets. A new figure needs its own value
  // there and a higher number here.
  EXPECT_EQ(labels.size(), 9u);
}

TEST(FigureTableTest, LabelColumnIsOneWidthWhateverTheLabel) {
  for (const char* label : {"", "shots", "beams alive at end"}) {
    SCOPED_TRACE(label);
    std::ostringstream row;
    sandbox::WriteLabel(row, label);
    row << 7;
    // Two spaces of indent, a label column of 22 and the single digit: 25 characters, even for an
    // empty label.
    EXPECT_EQ(row.str().size(), 2u + 22u + 1u);
    EXPECT_EQ(row.str().substr(0, 2 + std::string(label).size()), std::string("  ") + label);
  }
}

TEST(FigureTableTest, SweptFiguresComeInTheirPlacesOrderWithTheirKeys) {
  std::vector<std::string> keys;
  for (const sandbox::RunFigure* figure : sandbox::SweptRunFigures())
    keys.push_back(sandbox::FigureKey(figure->label));
  // This order is also that of RunFigures::values, so moving a figure shifts what each index
  // means; the figures line test below expects 15, 14, 17, 19 for the same reason.
  EXPECT_EQ(keys, (std::vector<std::string>{"explosions", "reflections", "peak_live_beams", "bounces"}));
  ASSERT_EQ(sandbox::SweptTargetFigures().size(), 2u);
  EXPECT_STREQ(sandbox::SweptTargetFigures()[0]->name, "damage");
  EXPECT_STREQ(sandbox::SweptTargetFigures()[1]->name, "dps");
}

// For a foe more damage and hits are ahead, for a friend fewer, for a neutral target neither.
TEST(FigureTableTest, ATargetFiguresBetterWayFollowsItsRole) {
  using sandbox::Better;
  using sandbox::TargetRole;
  const auto figure = [](const char* name) -> const sandbox::TargetFigure& {
    for (const sandbox::TargetFigure& f : sandbox::TargetFigureTable()) {
      if (std::string(f.name) == name) return f;
    }
    // A name the table lacks ends the test with that name, as there is no figure to return a
    // reference to.
    throw std::runtime_error(name);
  };
  // Health runs against damage: less of it is better on a foe and more on a friend. Reflections
  // favour no side in any role.
  const struct {
    const char* figure;
    Better foe, friend_, neutral;
  } cases[] = {
      {"damage", Better::kMore, Better::kLess, Better::kNeither},
      {"hits", Better::kMore, Better::kLess, Better::kNeither},
      {"dps", Better::kMore, Better::kLess, Better::kNeither},
      {"health", Better::kLess, Better::kMore, Better::kNeither},
      {"reflections", Better::kNeither, Better::kNeither, Better::kNeither},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.figure);
    EXPECT_EQ(sandbox::BetterFor(figure(c.figure), TargetRole::kFoe), c.foe);
    EXPECT_EQ(sandbox::BetterFor(figure(c.figure), TargetRole::kFriend), c.friend_);
    EXPECT_EQ(sandbox::BetterFor(figure(c.figure), TargetRole::kNeutral), c.neutral);
  }
}

TEST(FiguresLineTest, ReadsBackWhatWasWritten) {
  const sandbox::RunFigures written = sandbox::FiguresOf(DistinctTally(), 42);
  EXPECT_EQ(written.values, (std::vector<std::int64_t>{15, 14, 17, 19}));
  ASSERT_EQ(written.targets.size(), 3u);
  EXPECT_EQ(written.targets[1].name, "#2");
  std::ostringstream line;
  sandbox::WriteFigures(line, written);
  // The keys come in alphabetical order, not in the table's, and the line ends with a newline. The
  // role is "foe" throughout because the tally sets none.
  EXPECT_EQ(line.str(),
            R"({"bounces":19,"explosions":15,"peak_live_beams":17,"reflections":14,"seed":42,"targets":[)"
            R"({"damage":105,"destroyed_at":2.0,"dps":21,"name":"crate","role":"foe"},)"
            R"({"damage":0,"destroyed_at":0.0,"dps":22,"name":"#2","role":"foe"},)"
            R"({"damage":10,"destroyed_at":null,"dps":23,"name":"wall","role":"foe"}]})"
            "\n");

  sandbox::RunFigures read;
  ASSERT_TRUE(sandbox::ReadFigures(line.str(), read));
  EXPECT_EQ(read.seed, 42u);
  EXPECT_EQ(read.values, written.values);
  ASSERT_EQ(read.targets.size(), written.targets.size());
  for (std::size_t t = 0; t < read.targets.size(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(read.targets[t].name, written.targets[t].name);
    EXPECT_EQ(read.targets[t].values, written.targets[t].values);
    EXPECT_EQ(read.targets[t].destroyed_at, written.targets[t].destroyed_at);
  }
}

TEST(FiguresLineTest, LineWithoutEveryFigureIsNoFiguresLine) {
  // ReadFigures must answer false, not throw, for empty text, for text that isn't JSON and for
  // objects that lack a swept figure.
  const char* refused[] = {
      "",
      "laser-sandbox summary",
      R"({"explosions":1,"peak_live_beams":2,"seed":3,"targets":[]})",
      R"({"explosions":1,"peak_live_beams":2,"reflections":"x","seed":3,"targets":[]})",
      R"({"explosions":1,"peak_live_beams":2,"reflections":3,"seed":3,"targets":[{"name":"a","destroyed_at":null}]})",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    sandbox::RunFigures figures;
    EXPECT_FALSE(sandbox::ReadFigures(text, figures));
  }
}

}  // namespace
}  // namespace wpl::testing
