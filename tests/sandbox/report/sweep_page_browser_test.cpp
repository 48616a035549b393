// The sweep's page in a real browser (headless Chromium): it loads without a script error or a
// request, draws a chart per figure and swept parameter whose means and min..max bands are the
// CSV's cells, a heat map over two swept parameters whose cells are the CSV's pass rates, the
// goals' limits on the charts of their figures, and each variant's command line.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../common/sandbox_run.h"
#include "browser.h"
#include "studies/exit_codes.h"

namespace wpl::testing {
namespace {

using Json = nlohmann::json;

// The CSV's cells by row (its settings, "deflect_rnd=0 damage=50") and column name.
std::map<std::string, std::map<std::string, std::string>> ReadCsv(const std::string& text,
                                                                  const std::vector<std::string>& keys) {
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> columns;
  for (std::istringstream cells(line); std::getline(cells, line, ',');) columns.push_back(line);
  std::map<std::string, std::map<std::string, std::string>> table;
  while (std::getline(lines, line)) {
    std::map<std::string, std::string> row;
    std::istringstream cells(line);
    for (std::size_t c = 0; c < columns.size() && std::getline(cells, line, ','); ++c) row[columns[c]] = line;
    std::string name;
    for (const std::string& key : keys) name += key + "=" + row[key] + " ";
    table[name] = row;
  }
  return table;
}

class SweepPageBrowserTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::string reason;
    chromium_ = FindChromium(reason);
    if (chromium_.empty()) WPL_WITHOUT_BROWSER(reason);
  }
  std::string chromium_;
};

TEST_F(SweepPageBrowserTest, ChartsAndHeatMapShowTheCsvsValuesAndNothingIsFetched) {
  const std::vector<std::string> keys = {"deflect_rnd", "damage"};
  ASSERT_EQ(
      RunProgram(
          dir_.Path(),
          "--seeds 1..3 --sweep deflect_rnd=0,6 --sweep damage=10,50 --expect \"crate destroyed_by 2s\" "
          "--expect \"bounces <= 2\" --table csv table.csv --html sweep.html"),
      sandbox::kExitOk)
      << ReadFileBytes(dir_.File("err.txt"));
  const auto csv = ReadCsv(ReadFileBytes(dir_.File("table.csv")), keys);
  ASSERT_EQ(csv.size(), 4u);

  const BrowserResult page = DumpDom(chromium_, "file://" + dir_.File("sweep.html"), dir_.Path());
  ASSERT_EQ(page.code, 0) << page.log;
  const Json state = PageState(page.dom);
  ASSERT_TRUE(state.is_object()) << page.log;
  EXPECT_EQ(state["ready"], true);
  EXPECT_EQ(state["errors"], Json::array());
  EXPECT_EQ(state["requests"], Json::array());

  // A chart per swept parameter and figure that any run has; each point is its variant's CSV cells.
  std::map<std::string, Json> limits;
  std::size_t points = 0;
  for (const Json& chart : state["charts"]) {
    const std::string figure = chart["figure"];
    const std::string key = chart["key"];
    SCOPED_TRACE(figure + " against " + key);
    EXPECT_EQ(chart["drawn"], true);
    limits[figure] = chart["limits"];
    const std::string other = key == keys[0] ? keys[1] : keys[0];
    for (const Json& series : chart["series"]) {
      const std::string label = series["label"];  // "damage=50"
      for (const Json& point : series["points"]) {
        const std::string value = point["value"];
        const std::string row =
            key == keys[0] ? key + "=" + value + " " + label + " " : label + " " + key + "=" + value + " ";
        ASSERT_EQ(csv.count(row), 1u) << row;
        EXPECT_EQ(point["mean"], csv.at(row).at(figure + " mean"));
        EXPECT_EQ(point["min"], csv.at(row).at(figure + " min"));
        EXPECT_EQ(point["max"], csv.at(row).at(figure + " max"));
        ++points;
      }
    }
  }
  EXPECT_GE(state["charts"].size(), 2 * 8u);  // the run's figures and the targets' against each key
  EXPECT_GE(points, 2 * 8 * 4u);
  EXPECT_EQ(limits["bounces"], Json::array({2}));
  EXPECT_EQ(limits["destroyed crate (s)"], Json::array({2}));
  EXPECT_EQ(limits["explosions"], Json::array());

  // The heat map of the pass rate: deflect_rnd across, damage down.
  const Json& heat = state["heat"];
  ASSERT_TRUE(heat.is_object());
  EXPECT_EQ(heat["figure"], "goals pass rate");
  for (std::size_t y = 0; y < heat["lines"].size(); ++y) {
    for (std::size_t x = 0; x < heat["columns"].size(); ++x) {
      const std::string row = "deflect_rnd=" + heat["columns"][x].get<std::string>() +
                              " damage=" + heat["lines"][y].get<std::string>() + " ";
      EXPECT_EQ(heat["cells"][y][x], csv.at(row).at("goals pass rate mean")) << row;
    }
  }
  // Each variant's command line runs it over the sweep's seeds.
  const std::string html = ReadFileBytes(dir_.File("sweep.html"));
  EXPECT_NE(
      html.find("\"command\":\"laser-sandbox --no-png '--expect=crate destroyed_by 2s' '--expect=bounces "
                "\\u003c= 2' --set deflect_rnd=0 --set damage=50 --seeds 1..3\""),
      std::string::npos);
}

}  // namespace
}  // namespace wpl::testing
