// The live page's screen in a real browser, at window sizes set through the driver (the window's
// outer size, as a designer's window is measured; the page gets what the browser leaves) and with
// element boxes as the browser lays them out: the report's views and plots grow with the window
// and share it with the figures and goals, A and B play side by side, the figures table lists
// every figure of the run's record, and a page loaded anew shows the server's pin.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "live_browser_fixture.h"
#include "run/figure_table.h"

namespace wpl::testing {
namespace {

constexpr const char* kLeft = "\xEE\x80\x92";  // WebDriver's Left key, U+E012

// The boxes on the screen: the live page's own, and the report page's inside its frame (scaled as
// the frame is), with the figures table's rows and the window's size.
constexpr const char* kMeasure = R"js(
  const box = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height });
  const player = document.getElementById('player');
  const outer = player.getBoundingClientRect();
  const scale = outer.width / player.offsetWidth;
  const inner = (el) => {
    const r = el.getBoundingClientRect();
    return box({ left: outer.left + r.left * scale, top: outer.top + r.top * scale, right: outer.left + r.right * scale,
      bottom: outer.top + r.bottom * scale, width: r.width * scale, height: r.height * scale });
  };
  const doc = player.contentDocument;
  const views = [...doc.querySelectorAll('#views canvas')].map((c) =>
    Object.assign(inner(c), { run: Number(c.dataset.run), view: c.dataset.view }));
  const plots = [...doc.querySelectorAll('#plots figure')].map(inner);
  const rows = [...document.querySelectorAll('#figures tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent));
  const head = [...document.querySelectorAll('#figures thead th')].map((th) => th.textContent);
  return { window: [innerWidth, innerHeight], scrolls: document.scrollingElement.scrollHeight > innerHeight ||
      document.scrollingElement.scrollWidth > innerWidth,
    views, plots, figures: box(document.getElementById('figures').getBoundingClientRect()),
    goals: box(document.getElementById('goals').getBoundingClientRect()), rows, head,
    unpin_disabled: document.getElementById('unpin').disabled, frame: doc.body.dataset.frame };
)js";

// The right and bottom edges get half a pixel of slack, since the frame's boxes are scaled and
// need not land on whole pixels: in a window 1400 wide a right edge at 1400.4 passes and one at
// 1400.6 does not. A box with no width or height counts as outside, so an element that is not laid
// out fails too.
bool Inside(const nlohmann::json& box, const nlohmann::json& window) {
  return box["left"] >= 0 && box["top"] >= 0 && box["right"] <= window[0].get<double>() + 0.5 &&
         box["bottom"] <= window[1].get<double>() + 0.5 && box["width"] > 0 && box["height"] > 0;
}

// Adds window sizing and box measuring to the shared fixture. Measured needs the page already
// open, because it polls the page's own state.
class LivePageBrowserTest : public LiveBrowserTest {
 protected:
  // The page as laid out once the run it shows is drawn at that window size.
  nlohmann::json Measured(int width, int height) {
    // EXPECT rather than ASSERT here and below, as a function that returns a value cannot use
    // gtest's fatal assertions; the caller has to check what it gets back.
    EXPECT_TRUE(web_->SetWindow(width, height)) << web_->Error();
    nlohmann::json state = WaitFor([&](const nlohmann::json& s) {
      // The page picks a layout width by the stage's shape, 1200 when it is taller than wide and
      // 1448 otherwise. The expected width is worked out afresh at each poll, since the stage
      // changes with the window.
      const nlohmann::json size = web_->Execute(
          "const stage = document.getElementById('stage');"
          "return [outerWidth, outerHeight, stage.clientHeight > stage.clientWidth ? 1200 : 1448];");
      // A state without layout_width reads as 0, which matches neither width, so the wait goes on
      // until the page has reported one.
      return Drawn(s) >= 1 && size.is_array() && size[0] == width && size[1] == height &&
             s.value("layout_width", 0) == size[2];
    });
    EXPECT_TRUE(state.is_object()) << "at " << width << "x" << height;
    // The wait above compares the window's size and the layout width, not the boxes, which may
    // still be settling.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the resize's fit
    return web_->Execute(kMeasure);
  }
  // Its rows by label: [now, change, (A, now - A)].
  static std::map<std::string, std::vector<std::string>> Rows(const nlohmann::json& measured) {
    std::map<std::string, std::vector<std::string>> rows;
    // The first cell is the key and the rest keep their order, so index 0 is the value now and,
    // with a run pinned, index 2 is A's. If two rows share a label, the later one replaces the
    // earlier.
    for (const nlohmann::json& row : measured["rows"])
      rows[row[0]] = std::vector<std::string>(row.begin() + 1, row.end());
    return rows;
  }
};

// The page is driven and measured first, and the layout is judged only at the end from the saved
// measurements, so one broken layout rule does not hide the others.
TEST_F(LivePageBrowserTest, ThePageFillsTheWindowListsEveryFigureAndShowsTheServersPinAfterAReload) {
  std::string reason;
  if (!StartBoth(reason)) WPL_WITHOUT_BROWSER(reason);
  ServeProcess& serve = *serve_;
  ASSERT_FALSE(serve.Address().empty()) << ReadFileBytes(dir_.File("serve-err.txt"));
  ASSERT_TRUE(web_->SetWindow(1400, 1000)) << web_->Error();
  ASSERT_TRUE(web_->Open(serve.Address())) << web_->Error();
  ASSERT_TRUE(WaitFor([](const nlohmann::json& s) { return Drawn(s) >= 1; }).is_object());

  const nlohmann::json small = Measured(1400, 1000);
  const nlohmann::json large = Measured(1600, 2200);
  // Back to the first size after the large one: the page must shrink again, not just grow.
  const nlohmann::json again = Measured(1400, 1000);
  ASSERT_TRUE(small.is_object() && large.is_object()) << web_->Error();
  ASSERT_FALSE(small["views"].empty());
  // The area check below pairs the two lists by index, so they must be equally long.
  ASSERT_EQ(small["views"].size(), large["views"].size());

  // Pinned, the next run plays beside A; then the page loaded anew.
  ASSERT_TRUE(web_->Click(web_->Find("#pin"))) << web_->Error();
  // A state with no pinned key and one where it is null both mean that nothing is pinned yet.
  const nlohmann::json pinned_state =
      WaitFor([](const nlohmann::json& s) { return !s.value("pinned", nlohmann::json()).is_null(); });
  ASSERT_TRUE(pinned_state.is_object());
  const std::string a = std::to_string(pinned_state["pinned"].get<int>());
  // Taken before the slider moves, so the wait below is satisfied only by a run drawn after this
  // state.
  const int before = Drawn(pinned_state);
  ASSERT_TRUE(web_->Type(web_->Find("input[type=range][data-key=damage]"), kLeft)) << web_->Error();
  ASSERT_TRUE(WaitFor([&](const nlohmann::json& s) { return Drawn(s) > before; }).is_object());
  const nlohmann::json both = Measured(1400, 1000);
  ASSERT_TRUE(web_->Open(serve.Address())) << web_->Error();
  const nlohmann::json reloaded_state = WaitFor([](const nlohmann::json& s) { return Drawn(s) >= 1; });
  ASSERT_TRUE(reloaded_state.is_object());
  // The window is still 1400x1000 from the measurement before, so the new page is measured without
  // resizing.
  const nlohmann::json reloaded = web_->Execute(kMeasure);

  struct Check {
    const char* what;
    std::function<std::string()> fault;  // empty: it holds
  };
  // Returns the first fault found, or an empty string. The return type is spelled out because the
  // returns mix std::string with string literals.
  const auto all_inside = [](const nlohmann::json& m) -> std::string {
    // Views and plots are lists of boxes, while figures and goals below are one box each.
    for (const char* part : {"views", "plots"})
      for (const nlohmann::json& box : m[part])
        if (!Inside(box, m["window"])) return std::string(part) + " box outside the window: " + box.dump();
    for (const char* part : {"figures", "goals"})
      if (!Inside(m[part], m["window"])) return std::string(part) + " outside the window: " + m[part].dump();
    return m["scrolls"] == true ? "the page scrolls" : "";
  };
  // The lambdas hold references to the measurements above and run in the loop below, within the
  // same scope.
  const std::vector<Check> checks = {
      {"at 1400x1000 the views, plots, figures and goals are seen without scrolling",
       [&] { return all_inside(small) + all_inside(again); }},
      {"with A and B at 1400x1000 too", [&] { return all_inside(both); }},
      {"at 1600x2200 each view is at least twice the area it has at 1400x1000",
       [&]() -> std::string {
         for (std::size_t i = 0; i < small["views"].size(); ++i) {
           const double area_small =
               small["views"][i]["width"].get<double>() * small["views"][i]["height"].get<double>();
           const double area_large =
               large["views"][i]["width"].get<double>() * large["views"][i]["height"].get<double>();
           // Area, not width, is compared: a view of 400x300 (120000) must reach 240000, which
           // 600x400 does and 500x400 does not.
           if (area_large < 2 * area_small)
             return "view " + std::to_string(i) + ": " + std::to_string(area_small) + " then " +
                    std::to_string(area_large);
         }
         return "";
       }},
      {"A and B side by side at the same frame",
       [&]() -> std::string {
         for (const nlohmann::json& view_a : both["views"]) {
           if (view_a["run"] != 0) continue;
           for (const nlohmann::json& view_b : both["views"]) {
             if (view_b["run"] != 1 || view_b["view"] != view_a["view"]) continue;
             // Side by side means tops within half a pixel and B starting no further left than A
             // ends: with A's right edge at 700, B may start at 700 but not at 699.
             if (std::abs(view_b["top"].get<double>() - view_a["top"].get<double>()) > 0.5 ||
                 view_b["left"].get<double>() < view_a["right"].get<double>())
               return "A's " + view_a.dump() + " and B's " + view_b.dump();
           }
         }
         // Both runs are drawn in one report page, which holds a single frame number for the two.
         return both["frame"].is_string() && !both["frame"].get<std::string>().empty() ? ""
                                                                                       : "no frame shown";
       }},
      {"every figure of the run's record is listed, bounces included",
       [&]() -> std::string {
         const auto rows = Rows(small);
         // The expected labels come from the program's own figure tables, so a figure added there
         // must also appear on the page. Target figures are listed per target, as in "damage
         // crate".
         for (const sandbox::RunFigure* figure : sandbox::SweptRunFigures())
           if (!rows.count(figure->label)) return std::string("no row ") + figure->label;
         for (const sandbox::TargetFigure* figure : sandbox::SweptTargetFigures())
           if (!rows.count(std::string(figure->name) + " crate"))
             return std::string("no row ") + figure->name + " crate";
         return rows.count("bounces") ? "" : "no bounces";
       }},
      {"an empty cell is -",
       [&]() -> std::string {
         const auto rows = Rows(small);
         // At the example's damage the crate survives, so its kill time is the cell that has to be
         // empty.
         if (!rows.count("crate destroyed at (s)") || rows.at("crate destroyed at (s)")[0] != "-")
           return "the surviving crate's kill time: " + small["rows"].dump();
         return small["rows"].dump().find("n/a") == std::string::npos ? "" : "a cell reads n/a";
       }},
      {"a page loaded anew shows the server's pin exactly",
       [&]() -> std::string {
         const nlohmann::json pin = reloaded_state.value("pinned", nlohmann::json());
         if (pin != pinned_state["pinned"]) return "pinned " + pin.dump();
         if (reloaded["unpin_disabled"] != false) return "unpin A is disabled";
         // The column's heading closes its bracket right after the run number, while the player's
         // title, checked last, goes on with a comma and more about the run.
         if (std::find(reloaded["head"].begin(), reloaded["head"].end(), "A (run " + a + ")") ==
             reloaded["head"].end())
           return "no A column: " + reloaded["head"].dump();
         const auto rows = Rows(reloaded);
         // Four values after the label mean that the A and difference columns are there; index 2
         // is A's own damage, which must not be the empty mark.
         if (rows.count("damage crate") == 0 || rows.at("damage crate").size() < 4 ||
             rows.at("damage crate")[2] == "-")
           return "no A figures: " + reloaded["rows"].dump();
         const std::string title = reloaded_state.value("page_title", "");
         return title.find("A (run " + a + ", ") != std::string::npos ? "" : "the player: " + title;
       }},
  };
  const auto size = [](const nlohmann::json& m) {
    const nlohmann::json& view = m["views"][0];
    // Whole pixels for the printed line only: get<int> drops the fraction, so 640.7 prints as 640.
    return std::to_string(view["width"].get<int>()) + "x" + std::to_string(view["height"].get<int>());
  };
  std::printf("[ measured ] the first view: %s at 1400x1000, %s at 1600x2200, %s with A and B at 1400x1000\n",
              size(small).c_str(), size(large).c_str(), size(both).c_str());
  for (const Check& check : checks) {
    SCOPED_TRACE(check.what);
    // Comparing with an empty string makes gtest print the fault's own text, and EXPECT lets the
    // remaining checks run.
    EXPECT_EQ(check.fault(), "");
  }
  EXPECT_TRUE(reloaded_state["errors"].empty()) << reloaded_state.dump();
}

}  // namespace
}  // namespace wpl::testing
