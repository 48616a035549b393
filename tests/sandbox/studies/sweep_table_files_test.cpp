// A sweep's CSV: a row per variant in rank order whose every statistic is that of the single runs
// it is made of, and a column per figure statistic.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "csv_columns.h"
#include "studies/sweep.h"

namespace wpl::testing {
namespace {

// Sweeps two settings over three seeds, then recomputes the table from scratch. Each CSV row
// supplies the settings for three single runs, whose printed summaries are turned back into
// numbers. Mean, min and max of those numbers must match the row's cells, and the explosions means
// must not rise from one row to the next. Because the settings are read from the CSV itself, the
// check follows the rows in whatever order the sweep ranked them.
class SweepTableFilesTest : public SandboxTest {};

// The seconds of "destroyed in frame 42 (1.419 s)" in a target's summary line, or -1.
double DestroyedAt(const std::string& summary, const std::string& target) {
  const std::size_t line = summary.find("    " + target + " ");
  const std::size_t at = summary.find("destroyed in frame", line);
  // A match beyond the end of the target's own line belongs to a later target, so this one
  // survived. If no newline follows, find gives npos, the largest value, and the match stands.
  if (line == std::string::npos || at == std::string::npos || at > summary.find('\n', line)) return -1;
  return std::stod(summary.substr(summary.find('(', at) + 1));
}

TEST_F(SweepTableFilesTest, CsvRowPerVariantInRankOrderHoldsTheSingleRunsStatistics) {
  sandbox::Options options = BaseOptions();
  options.sweep.seeds = "1..3";
  options.run.frames = 60;
  options.sweep.sweeps = {"damage=10,50", "deflect_rnd=0,6"};
  options.sweep.rank = "explosions";
  options.sweep.table_path = dir_.File("t.csv");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunSweep(options, WPL_SANDBOX_EXE, out, err), sandbox::kExitOk) << err.str();
  const std::string csv = ReadFileBytes(options.sweep.table_path);
  const std::vector<std::vector<std::string>> rows = CsvRows(csv);
  // Two damages times two deflect_rnd values make four variants, plus the header row.
  ASSERT_EQ(rows.size(), 5u) << csv;
  const std::vector<std::string> head = {"rank",  "damage",          "deflect_rnd",    "runs",
                                         "seeds", "explosions mean", "explosions min", "explosions max"};
  // Only the first eight columns are held to a fixed order; later ones are looked up by name.
  EXPECT_TRUE(std::equal(head.begin(), head.end(), rows[0].begin())) << csv;
  for (const char* column : {"destroyed crate (s) mean", "destroyed crate (s) runs", "damage mirror max"})
    EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), column), rows[0].end()) << column;

  const std::vector<std::string> damage = ColumnOf(csv, "damage");
  const std::vector<std::string> deflect = ColumnOf(csv, "deflect_rnd");
  // Starts above any mean expected here, so the first row passes the ranking check.
  double last_mean = 1e9;
  for (std::size_t v = 0; v < damage.size(); ++v) {
    SCOPED_TRACE("damage=" + damage[v] + " deflect_rnd=" + deflect[v]);
    std::vector<std::string> summaries;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      sandbox::Options single = BaseOptions();
      single.run.frames = 60;
      single.run.seed = seed;
      single.run.settings = {"damage=" + damage[v], "deflect_rnd=" + deflect[v]};
      const SandboxResult run = RunInProcess(single);
      ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
      summaries.push_back(run.out);
    }
    // Pairs a CSV column name with its label in a run's summary. A null label marks the figure
    // that DestroyedAt reads instead.
    const std::pair<const char*, const char*> figures[] = {{"explosions", "explosions"},
                                                           {"reflections", "reflections"},
                                                           {"peak live beams", "peak live beams"},
                                                           {"damage crate", "crate"},
                                                           {"destroyed crate (s)", nullptr}};
    for (const auto& [figure, label] : figures) {
      SCOPED_TRACE(figure);
      std::vector<double> values;
      for (const std::string& summary : summaries) {
        const double value = label != nullptr ? static_cast<double>(SummaryFigure(summary, label))
                                              : DestroyedAt(summary, "crate");
        // Drops the -1 of a run whose crate survived. Times of 1.2 and 1.4 with one survivor give
        // a mean of 1.3 over two values, and the "runs" cell must say 2.
        if (value >= 0) values.push_back(value);
      }
      const std::string name = figure;
      // When the crate survived on all three seeds there is nothing to average: the mean cell must
      // be empty, and min_element on an empty list must not be dereferenced.
      if (values.empty()) {
        EXPECT_EQ(ColumnOf(csv, name + " mean")[v], "");
        continue;
      }
      double sum = 0;
      for (const double value : values) sum += value;
      const double mean = sum / static_cast<double>(values.size());
      // The tolerance is half a unit of the third decimal, which leaves room for rounding in the
      // table.
      EXPECT_NEAR(std::stod(ColumnOf(csv, name + " mean")[v]), mean, 0.0005);
      EXPECT_NEAR(std::stod(ColumnOf(csv, name + " min")[v]), *std::min_element(values.begin(), values.end()),
                  0.0005);
      EXPECT_NEAR(std::stod(ColumnOf(csv, name + " max")[v]), *std::max_element(values.begin(), values.end()),
                  0.0005);
      if (label == nullptr) {
        EXPECT_EQ(ColumnOf(csv, name + " runs")[v], std::to_string(values.size()));
      }
      if (name == "explosions") {
        // Equal means are allowed, since tied variants may follow each other.
        EXPECT_LE(mean, last_mean) << "ranked by explosions, highest first";
        last_mean = mean;
      }
    }
  }
}

}  // namespace
}  // namespace wpl::testing
