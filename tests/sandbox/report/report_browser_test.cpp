// The report page in a real browser (headless Chromium): it loads without a script error or a
// request, shows the run's frames and targets, moving the slider to frame N draws the beams of
// frame N where the event log has them, the plots end at each target's final health and mark
// each kill where the summary has it, labels never overlap, "trails: all" draws every beam made,
// a beam's family is its split chain, and the shots table shows what the record has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "browser.h"
#include "formats/builtin.h"
#include "picture/palette.h"
#include "report/report_palette.h"
#include "report_data.h"
#include "run/shot_tally.h"
#include "studies/compare.h"
#include "studies/exit_codes.h"

namespace wpl::testing {
namespace {

using Json = nlohmann::json;

// Looks for the browser before each test and loads pages through Open, which leaves the dumped
// markup in dom_ for text searches. Open reports with non-fatal checks and may return an empty
// object, so the tests ask HasFailure() after it before they read the state.
class ReportBrowserTest : public SandboxTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::string reason;
    chromium_ = FindChromium(reason);
    // The macro leaves SetUp with a failure or a skip. GoogleTest then does not run the test body,
    // so a body can count on chromium_ being set.
    if (chromium_.empty()) WPL_WITHOUT_BROWSER(reason);
  }

  // Opens the page and returns its state; fails the test on a script error or no state.
  Json Open(const std::string& path, const std::string& fragment = "") {
    const BrowserResult page = DumpDom(chromium_, "file://" + path + fragment, dir_.Path());
    EXPECT_EQ(page.code, 0) << page.log;
    EXPECT_EQ(page.log.find("Uncaught"), std::string::npos) << page.log;
    dom_ = page.dom;
    Json state = PageState(page.dom);
    // Catches both a missing state element, which gives null, and one whose text is not valid
    // JSON.
    if (!state.is_object()) {
      ADD_FAILURE() << "no page state:\n" << page.log;
      return Json::object();
    }
    EXPECT_EQ(state["ready"], true);
    EXPECT_EQ(state["errors"], Json::array());
    return state;
  }

  std::string chromium_;
  // Markup of the page opened last; the next Open replaces it.
  std::string dom_;
};

struct Draw {
  std::uint32_t entity;
  double x, y, z;  // the middle of the beam as drawn: its position
  std::uint32_t color;
};

// From the event log: each frame's beam draws, the frame each beam was made, the beams alive after
// each frame.
struct Log {
  // A frame without a beam draw has no entry here, so look it up with find unless a draw is
  // certain.
  std::map<int, std::vector<Draw>> draws;
  std::map<std::uint32_t, int> made;
  // Has an entry for each frame in which something was logged, the names line aside.
  std::map<int, std::set<std::uint32_t>> alive;
};

// Walks the log in order with one running set of live beams. Entities with an id up to
// last_scene_id belong to the scene and are not counted as beams made.
Log ReadLog(const std::string& text, std::uint32_t last_scene_id) {
  Log log;
  std::set<std::uint32_t> alive;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const Json e = Json::parse(line);
    if (e["event"] == "names") continue;  // the table of names, before the first frame
    const int frame = e["frame"];
    const std::uint32_t id = e["entity"];
    if (e["event"] == "draw" && e["draw"]["kind"] == "beam") {
      const Json& s = e["draw"]["start"];
      const Json& t = e["draw"]["end"];
      // The beam's position is the mean of its two ends: x from 2 to 6 gives 4. The color is text
      // in hexadecimal, hence the base of 16.
      log.draws[frame].push_back(
          {id, (s[0].get<double>() + t[0].get<double>()) / 2, (s[1].get<double>() + t[1].get<double>()) / 2,
           (s[2].get<double>() + t[2].get<double>()) / 2,
           static_cast<std::uint32_t>(std::stoul(e["draw"]["color"].get<std::string>(), nullptr, 16))});
    }
    if (e["event"] == "created" && id > last_scene_id) {
      log.made.emplace(id, frame);
      alive.insert(id);
    }
    if (e["event"] == "destroyed") alive.erase(id);
    // Stored again after each event, so what remains for a frame is the set after its last event.
    log.alive[frame] = alive;
  }
  return log;
}

// Compares the middles of beams by x and z and leaves y out. A beam that passes close by but has
// its middle elsewhere does not count as near.
bool NearBeam(const std::vector<Draw>& draws, double x, double z, double within) {
  for (const Draw& d : draws) {
    if (std::hypot(d.x - x, d.z - z) < within) return true;
  }
  return false;
}

// Takes one 8-bit channel from a packed color: for 0x00FF8040 a shift of 16 gives 255, 8 gives 128
// and 0 gives 64.
int Channel(std::uint32_t argb, int shift) {
  return static_cast<int>((argb >> shift) & 0xFF);
}

// Takes one lone beam from the event log and has the page report the pixel at its middle in two
// frames: in frame 60 it must be close to the beam's color, in the frame before the beam was made
// far from it. The second probe shows that the color came from the beam and not from the
// background.
TEST_F(ReportBrowserTest, BuiltInReportShowsEachFramesBeamsWhereTheLogHasThem) {
  constexpr int kFrame = 60;
  sandbox::Options options = BaseOptions();
  options.run.html_path = dir_.File("report.html");
  options.run.events_path = dir_.File("events.jsonl");
  options.run.events_draw = true;
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  // Entities 1 to 3 are the built-in scene's, so a beam's id starts at 4.
  const Log log = ReadLog(ReadFileBytes(options.run.events_path), 3);

  // A beam of frame 60 alone where it is, and a frame before it was made with no beam near there.
  const Draw* probe = nullptr;
  // Stays -1 until a beam is found; then it is the last frame without that beam.
  int before = -1;
  const std::vector<Draw>& now = log.draws.at(kFrame);
  for (const Draw& d : now) {
    const int made = log.made.at(d.entity);
    // A beam made in frame 0 has no earlier frame to compare with.
    if (made < 1) continue;
    std::vector<Draw> others;
    for (const Draw& o : now) {
      if (o.entity != d.entity) others.push_back(o);
    }
    const auto earlier = log.draws.find(made - 1);
    // No entry for the earlier frame means that no beam was drawn in it, so the place was empty.
    const bool empty_before = earlier == log.draws.end() || !NearBeam(earlier->second, d.x, d.z, 1.0);
    if (!NearBeam(others, d.x, d.z, 0.5) && empty_before) {
      // Points into log.draws, which does not change after this.
      probe = &d;
      before = made - 1;
      break;
    }
  }
  ASSERT_NE(probe, nullptr) << "no beam of frame 60 to probe";
  std::ostringstream fragment;
  // Both probes name the same point and differ in the frame: a beam made in frame 42 gives
  // "#frame=60&probe=60:x:y:z;41:x:y:z".
  fragment << "#frame=" << kFrame << "&probe=" << kFrame << ':' << probe->x << ':' << probe->y << ':'
           << probe->z << ';' << before << ':' << probe->x << ':' << probe->y << ':' << probe->z;
  const Json state = Open(options.run.html_path, fragment.str());
  if (HasFailure()) return;

  EXPECT_EQ(state["frames_run"], std::to_string(SummaryFigure(run.out, "frames run")));
  EXPECT_EQ(state["timeline_frames"], 150);
  EXPECT_EQ(state["frame"], kFrame);
  EXPECT_EQ(state["targets"], Json::array({"crate", "mirror"}));
  for (const char* target : {"crate", "mirror"}) {
    SCOPED_TRACE(target);
    // The summary is cut at the target's own row so that the health read is not that of a target
    // listed above it.
    const long long health =
        SummaryFigure(run.out.substr(run.out.find(std::string("    ") + target)), "health");
    EXPECT_EQ(state["health_end"][0][target], health);
  }

  ASSERT_EQ(state["probes"].size(), 2u);
  const Json& at = state["probes"][0];
  EXPECT_EQ(at["shown"], kFrame);
  // Probes report the beams by entity id, so the page's set can be compared with the log's
  // directly.
  const std::set<std::uint32_t>& alive = log.alive.at(kFrame);
  EXPECT_EQ(at["beams"].get<std::set<std::uint32_t>>(), alive);
  ASSERT_TRUE(at["rgba"].is_array()) << at;
  for (int c = 0; c < 3; ++c) {
    // Off by at most 48 in each channel means at most 3 * 48 = 144 in sum, while the earlier frame
    // must differ by more than 150. One and the same pixel color therefore cannot pass both
    // checks.
    EXPECT_NEAR(at["rgba"][c].get<int>(), Channel(probe->color, 16 - 8 * c), 48)
        << "channel " << c << " where beam " << probe->entity << " is drawn: " << at;
  }
  const Json& earlier = state["probes"][1];
  EXPECT_EQ(earlier["shown"], before);
  EXPECT_EQ(earlier["beams"].get<std::set<std::uint32_t>>().count(probe->entity), 0u);
  int distance = 0;
  for (int c = 0; c < 3; ++c) {
    distance += std::abs(earlier["rgba"][c].get<int>() - Channel(probe->color, 16 - 8 * c));
  }
  EXPECT_GT(distance, 150) << "frame " << before << " shows a beam there: " << earlier;
}

// The page carries its data inside a script element, so a target named "</script>..." would end
// that element early if it were written raw. The names must come back unchanged as text and create
// no elements.
TEST_F(ReportBrowserTest, NamesFromTheSceneShowAsText) {
  const std::string name = "</script><img src=x onerror=\"document.body.dataset.pwned='1'\"> & co";
  Json scene = Json::parse(sandbox::kBuiltinScene);
  scene["targets"][0]["name"] = name;
  scene["shooters"][0]["name"] = "<b>gunner</b>";
  // Shots refer to their shooter by name, so they have to follow the new name.
  for (Json& shot : scene["shots"]) shot["shooter"] = "<b>gunner</b>";
  WriteFileBytes(dir_.File("scene.json"), scene.dump());
  sandbox::Options options = BaseOptions();
  options.run.scene_path = dir_.File("scene.json");
  options.run.html_path = dir_.File("names.html");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;

  const Json state = Open(options.run.html_path, "#frame=60&legend=1");
  if (HasFailure()) return;
  // Equality with the raw name shows that the escaping was undone exactly once on the way.
  EXPECT_EQ(state["targets"], Json::array({name, "mirror"}));
  // The plot's hover legend names the targets too, as text.
  EXPECT_NE(state["legend"].get<std::string>().find(name + ": "), std::string::npos) << state["legend"];
  EXPECT_EQ(dom_.find("pwned"), dom_.find("pwned=")) << "the name ran as code";
  // As text, the name's "<" is dumped as "&lt;". A raw tag in the dump would be an element made
  // from the name.
  EXPECT_EQ(dom_.find("<img"), std::string::npos);
  EXPECT_EQ(dom_.find("<b>gunner"), std::string::npos);
}

// Runs the same scene with two seeds, keeps every second frame of the second run, and puts both
// recordings on one page. The shared timeline must follow the coarser recording and still end on
// the last frame.
TEST_F(ReportBrowserTest, TwoRunsPlayOnOneTimeline) {
  sandbox::Options options = BaseOptions();
  options.run.html_path = dir_.File("one.html");
  std::vector<sandbox::ReportRun> runs;
  for (const std::uint32_t seed : {1u, 5u}) {
    options.run.seed = seed;
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    // Read back at once, because the next seed's run writes to the same file.
    runs.push_back(RunFromReport(ReportData(ReadFileBytes(options.run.html_path)), 0));
    runs.back().label = "seed " + std::to_string(seed);
  }
  // Thinning one run is enough to give the page a stride of 2, although the first run still has
  // all its frames.
  runs[1].recording.Thin(2);
  const sandbox::Scene scene = sandbox::ParseScene(sandbox::kBuiltinScene, "built-in scene");
  WriteFileBytes(dir_.File("two.html"), sandbox::ReportPage(scene, runs));

  const Json state = Open(dir_.File("two.html"), "#frame=149");
  if (HasFailure()) return;
  EXPECT_EQ(state["timeline_frames"], 76);  // 0, 2, ... 148 and the last, 149
  EXPECT_EQ(state["stride"], 2);
  EXPECT_EQ(state["frame"], 149);
  ASSERT_EQ(state["live_beams"].size(), 2u);
  ASSERT_EQ(state["health_end"].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // The last recorded frame is the reference for both runs, which is why the page is opened at
    // frame 149.
    const Json last = Json::parse(runs[i].recording.frames.back().json);
    EXPECT_EQ(state["health_end"][i]["crate"], last["h"][0]);
    // The recording's list holds four entries for each live beam: 3 beams go with a list of 12.
    EXPECT_EQ(state["live_beams"][i].size() * 4, last["b"].size());
  }
  EXPECT_NE(dom_.find("keeps one frame in 2 "), std::string::npos) << "the page does not say it thinned";
}

// A storm short enough for a test that still destroys its target (frame 80).
sandbox::Options SmallStorm(const std::string& html_path) {
  sandbox::Options options = BaseOptions();
  options.run.scene_path = ExamplePath("storm.json");
  // Frame 80 has to lie inside the run; with fewer than 81 frames the kill would be missing from
  // the summary.
  options.run.frames = 90;
  options.run.html_path = html_path;
  return options;
}

// Compares the page with the summary the same run printed, once for a run without a kill and once
// for one with a kill. It also has the page lay out its labels for every frame and report those
// that collide or leave the room.
TEST_F(ReportBrowserTest, PagesFetchNothingAndMarkEachKillAtTheSummarysFrame) {
  struct Case {
    const char* what;
    bool storm;
    std::vector<std::string> killed;
  };
  // The names in killed stand in the order in which the page lists its kill marks, since both are
  // compared by index.
  const Case cases[] = {{"built-in run", false, {}}, {"small storm", true, {"core"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string html = dir_.File(std::string(c.storm ? "storm" : "room") + ".html");
    sandbox::Options options = c.storm ? SmallStorm(html) : BaseOptions();
    options.run.html_path = html;
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    const Json state = Open(html, "#check=labels");
    if (HasFailure()) return;
    EXPECT_EQ(state["requests"], Json::array());
    EXPECT_EQ(dom_.find("Refused to"), std::string::npos);

    ASSERT_EQ(state["kill_marks"].size(), c.killed.size());
    ASSERT_EQ(state["kill_markers"].size(), c.killed.size());
    for (std::size_t i = 0; i < c.killed.size(); ++i) {
      // The four spaces in front find the target's row in the summary's table and not a mention of
      // the name in other text.
      const std::string line = run.out.substr(run.out.find("    " + c.killed[i]));
      const std::size_t at = line.find("destroyed in frame ");
      ASSERT_NE(at, std::string::npos) << line;
      // 19 is the length of "destroyed in frame ", and stoi stops at the first character that is
      // not a digit.
      const int frame = std::stoi(line.substr(at + 19));
      EXPECT_EQ(state["kill_marks"][i]["name"], c.killed[i]);
      EXPECT_EQ(state["kill_marks"][i]["frame"], frame);
      EXPECT_EQ(state["kill_markers"][i], frame) << "the health plot's mark";
      // One clock: the page at that frame gives the summary's time of the kill.
      const std::size_t open = line.find('(', at);
      // Takes what stands between "(" and " s)": "(1.452 s)" gives "1.452". It is compared as
      // text, so the page must also round as the summary does.
      const std::string seconds = line.substr(open + 1, line.find(" s)", open) - open - 1);
      // Loads the page a second time, which replaces dom_. The label checks below read state,
      // which still belongs to the first load.
      const Json at_kill = Open(html, "#frame=" + std::to_string(frame));
      if (HasFailure()) return;
      EXPECT_EQ(at_kill["time_label"], seconds) << line;
    }

    // Every frame's labels in every view, laid out as the page draws them.
    const Json& check = state["label_check"];
    // Three layouts for each frame of the timeline: 150 frames make 450.
    EXPECT_EQ(check["layouts"], state["timeline_frames"].get<int>() * 3);
    // On average at least one label box a layout, so that the empty lists below cannot come from a
    // check that had nothing to compare.
    EXPECT_GE(check["boxes"].get<int>(), check["layouts"].get<int>()) << check;
    EXPECT_EQ(check["overlaps"], Json::array());
    EXPECT_EQ(check["outside_room"], Json::array()) << "a label below the floor or past a wall";
  }
}

// The page and the picture agree: the edges' colors are the picture's, each trail takes its
// shot's color as the picture's path does (the shot found through the event log's split chain),
// and the summary's table of shots is a table with the terminal's columns, a row a shot.
TEST_F(ReportBrowserTest, PageTakesThePicturesColorsAndTablesTheShots) {
  // Uses a higher damage than the module's so that the shots table has a kill to show.
  sandbox::Options options = BaseOptions();
  options.run.settings = {"damage=40"};  // shot 3 destroys the crate in frame 43
  options.run.html_path = dir_.File("report.html");
  options.run.events_path = dir_.File("events.jsonl");
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  const Json data = ReportData(ReadFileBytes(options.run.html_path));
  EXPECT_EQ(data["palette"]["absorbing"], sandbox::ColorJson(sandbox::kAbsorbing));
  EXPECT_EQ(data["palette"]["reflecting"], sandbox::ColorJson(sandbox::kReflecting));
  ASSERT_EQ(data["palette"]["shots"].size(), 12u);

  // The log numbers each beam's shot from 1 in firing order, as the page does.
  std::map<std::uint32_t, int> shot_of;
  std::istringstream lines(ReadFileBytes(options.run.events_path));
  for (std::string line; std::getline(lines, line);) {
    const Json e = Json::parse(line);
    if (e["event"] != "created" || e["entity"].get<std::uint32_t>() <= 3) continue;
    // A beam with its own shot number starts a chain, and a split beam takes its parent's number.
    // This works in one pass because a parent's line stands before those of its children: shot 2
    // makes beam 5, 5 splits into 8, and 8 gets 2.
    shot_of[e["entity"]] = e.contains("shot") ? e["shot"].get<int>() : shot_of[e["parent"]];
  }
  const Json state = Open(options.run.html_path, "#frame=60");
  if (HasFailure()) return;
  // Without this the loop below would pass on an empty set of trails.
  ASSERT_GT(state["trail_styles"].size(), 3u);
  for (const auto& [id, style] : state["trail_styles"].items()) {
    SCOPED_TRACE("beam " + id + ": " + style.get<std::string>());
    // at() throws for a trail whose beam the log does not have, so an invented beam fails the test
    // too.
    const int shot = shot_of.at(static_cast<std::uint32_t>(std::stoul(id)));
    const Json want = sandbox::ColorJson(sandbox::ShotColor(shot));
    int r = -1, g = -1, b = -1;
    // The style is text such as "rgba(255, 128, 64, 0.5)". The first three numbers are read and
    // the opacity is left out of the comparison.
    ASSERT_EQ(std::sscanf(style.get<std::string>().c_str(), "rgba(%d, %d, %d", &r, &g, &b), 3);
    EXPECT_EQ(Json::array({r, g, b}), Json::array({want[0], want[1], want[2]}));
  }

  ASSERT_EQ(state["summary_shots"].size(), 1u);
  const Json& table = state["summary_shots"][0];
  EXPECT_EQ(table[0],
            Json::parse(R"(["shot","beams","bounces","first hit","target","hits","damage","kill"])"));
  ASSERT_EQ(table.size(), data["runs"][0]["shots"].size() + 1);  // each shot hit one target at most
  // Row 0 is the header, so row i shows shot i - 1 of the data. The number and frame share one
  // cell: shot 3 fired in frame 20 reads "3 (frame 20)".
  for (std::size_t i = 1; i < table.size(); ++i) {
    const Json& shot = data["runs"][0]["shots"][i - 1];
    EXPECT_EQ(table[i][0], std::to_string(shot["shot"].get<int>()) + " (frame " +
                               std::to_string(shot["frame"].get<int>()) + ")");
    EXPECT_EQ(table[i][1], std::to_string(shot["beams"].get<int>()));
  }
  // Row 3 is shot 3, the one that destroys the crate.
  EXPECT_EQ(table[3][4], "crate");
  EXPECT_EQ(table[3][7], "frame 43 (1.452 s)");
  EXPECT_EQ(table[4][3], "-") << "a shot that hit nothing";
}

// The crate's drop from 100 to 20 spans 80 / 100 = 0.8 of a scale of its own, above the bound of
// 0.5. On a scale that reaches the mirror's 1000 it would span 0.08.
TEST_F(ReportBrowserTest, HealthLinesAreScaledToEachTargetsStartHealth) {
  sandbox::Options options = BaseOptions();
  options.run.html_path = dir_.File("report.html");
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  const Json state = Open(options.run.html_path);
  if (HasFailure()) return;
  // 100 down to 20 beside a mirror of 1000: on one scale of points it would be a sliver.
  EXPECT_GE(state["health_spans"]["crate"].get<double>(), 0.5) << state["health_spans"];
}

// Rebuilds the split tree from the event log, picks a beam in the middle of it and works out its
// family, then compares both the number of trails and the highlighted family with the page's.
TEST_F(ReportBrowserTest, TrailsAllDrawEveryBeamMadeAndAFamilyIsItsSplitChain) {
  sandbox::Options options = BaseOptions();
  options.run.html_path = dir_.File("report.html");
  options.run.events_path = dir_.File("events.jsonl");
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  std::map<std::uint32_t, std::uint32_t> parent;  // beam -> the beam it split from, 0 for a shot
  std::istringstream lines(ReadFileBytes(options.run.events_path));
  for (std::string line; std::getline(lines, line);) {
    const Json e = Json::parse(line);
    // Scene entities are created too, but their lines have neither a parent nor a shot. They stay
    // out of the map, so its size is the number of beams made.
    if (e["event"] != "created") continue;
    if (e.contains("parent")) parent[e["entity"]] = e["parent"];
    if (e.contains("shot")) parent[e["entity"]] = 0;
  }
  // A beam split off a split beam that split again: its family reaches both ways.
  std::uint32_t probe = 0;
  for (const auto& [id, up] : parent) {
    const bool has_child =
        std::any_of(parent.begin(), parent.end(), [&](const auto& p) { return p.second == id; });
    // The loop runs on after a match, so the matching beam with the highest id is the one probed.
    if (up != 0 && has_child) probe = id;
  }
  ASSERT_NE(probe, 0u) << "no beam with both a parent and a child";
  std::set<std::uint32_t> family = {probe};
  // Climbs from the probe to the beam that was shot, where the parent of 0 ends the walk.
  for (std::uint32_t up = parent[probe]; up != 0; up = parent[up]) family.insert(up);
  for (bool grew = true; grew;) {
    grew = false;
    // Adds beams whose parent is already in the family, until a pass adds none. As the climb put
    // in the first beam, siblings join as well: with 4 splitting into 5 and 6, and 5 into 7, probe
    // 5 gives 4, 5, 6 and 7. Other shots stay out because their parent 0 is not a member.
    for (const auto& [id, up] : parent) grew |= family.count(up) && family.insert(id).second;
  }

  // Frame 149 is the run's last, so by then every beam has been made, and trail=-1 asks for the
  // trails of them all.
  const Json state = Open(options.run.html_path, "#frame=149&trail=-1&family=" + std::to_string(probe));
  if (HasFailure()) return;
  // One path for each beam, in the top view and in the side view alike.
  EXPECT_EQ(state["trail_paths"][0]["top"], parent.size());
  EXPECT_EQ(state["trail_paths"][0]["side"], parent.size());
  EXPECT_EQ(state["highlight"].get<std::set<std::uint32_t>>(), family);
}

// Opens one written page three times: as it is, with the shots removed from its data, and with two
// shots written by hand. The table thus has to follow the data in the page.
TEST_F(ReportBrowserTest, ShotsTableShowsTheRecordsShotsAndNothingWithoutThem) {
  sandbox::Options options = BaseOptions();
  options.run.html_path = dir_.File("report.html");
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  const std::string page = ReadFileBytes(options.run.html_path);
  const Json run = Open(options.run.html_path);
  if (HasFailure()) return;
  Json data = ReportData(page);
  ASSERT_TRUE(data["runs"][0].contains("shots"));
  EXPECT_GT(run["shot_rows"].get<std::size_t>(), data["runs"][0]["shots"].size());  // a header too

  // The page with other data in it: "<" escaped as the writer does.
  const auto with_data = [&](const Json& changed, const char* name) {
    std::string escaped;
    for (const char c : changed.dump()) escaped += c == '<' ? std::string("\\u003c") : std::string(1, c);
    const std::string open = "id=\"report-data\">";
    const std::size_t begin = page.find(open) + open.size();
    // Searched from the start of the data on, so it finds the end of the data's own element and
    // not that of an earlier script.
    const std::size_t end = page.find("</script>", begin);
    WriteFileBytes(dir_.File(name), page.substr(0, begin) + escaped + page.substr(end));
    return dir_.File(name);
  };

  // Removes the key itself and does not leave an empty list, so the page must cope with a run that
  // has no "shots" at all.
  data["runs"][0].erase("shots");
  const Json bare = Open(with_data(data, "bare.html"));
  if (HasFailure()) return;
  EXPECT_EQ(bare["shot_rows"], 0);
  EXPECT_NE(dom_.find("id=\"shots-box\" hidden"), std::string::npos);

  // The second shot covers the empty forms: no first hit, no targets and no kills.
  data["runs"][0]["shots"] = Json::parse(R"([
    {"shot": 1, "beams": 4, "most_bounces": 2, "first_hit_s": 0.462,
     "targets": [{"name": "crate", "hits": 2, "damage": 40}], "kills": [{"name": "crate", "frame": 40, "time_s": 1.353}]},
    {"shot": 2, "beams": 1, "most_bounces": 0, "first_hit_s": null, "targets": [], "kills": []}])");
  const Json state = Open(with_data(data, "shots.html"));
  if (HasFailure()) return;
  EXPECT_EQ(state["shot_rows"], 3);  // the header and two shots
  for (const char* text : {"crate: 2 for 40", "crate at frame 40 (1.353 s)", ">none<"}) {
    EXPECT_NE(dom_.find(text), std::string::npos) << text;
  }
}

// The goal lines the terminal printed after a summary, as the page's state gives them: a title
// per run with goals, then verdict, goal and measured value for each goal.
Json PrintedGoals(const std::string& out) {
  Json printed = Json::array();
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t title = line.find("goals: ");
    // A title starts its line, or follows "A " or "B " in a comparison. The same words further
    // inside other lines are not taken for a title.
    if (title != std::string::npos && (title == 0 || line.rfind("A ", 0) == 0 || line.rfind("B ", 0) == 0)) {
      printed.push_back({{"title", line.substr(title)}, {"rows", Json::array()}});
      continue;
    }
    // A failed goal's cause on the line below it.
    if (!printed.empty() && !printed.back()["rows"].empty() && line.rfind("        seed ", 0) == 0) {
      printed.back()["rows"].back()["cause"] = line.substr(8);
      continue;
    }
    // Both verdict prefixes are eight characters long, so the verdict is at 2 and the goal starts
    // at 8 for either.
    if (printed.empty() || (line.rfind("  pass  ", 0) != 0 && line.rfind("  FAIL  ", 0) != 0)) continue;
    // Searched from the right so that a bracket in the goal's own text does not split it. "  pass
    // explosions <= 1000   (12)" gives "pass", "explosions <= 1000" and "12".
    const std::size_t open = line.rfind("  (");
    std::string goal = line.substr(8, open - 8);
    // Removes the spaces that pad the goal to its column.
    goal.erase(goal.find_last_not_of(' ') + 1);
    // Every row gets a cause, empty for now, so that the rows compare equal to the page's as whole
    // objects.
    printed.back()["rows"].push_back({{"verdict", line.substr(2, 4)},
                                      {"goal", goal},
                                      {"measured", line.substr(open + 3, line.size() - open - 4)},
                                      {"cause", ""}});
  }
  return printed;
}

// Takes the goal lines the terminal printed as the reference and expects the same titles and rows
// on the page, for a single run without goals, one with goals, and a comparison of two modules.
TEST_F(ReportBrowserTest, GoalsShowBesideTheSummaryAsTheTerminalPrintsThem) {
  const std::string b_module = dir_.File("b.txt");
  // B is A's module with one more line that sets the damage to 100, enough to destroy the crate.
  WriteFileBytes(b_module, ReadFileBytes(ExamplePath("laser.txt")) + "damage = 100\n");
  struct Case {
    const char* what;
    std::vector<std::string> expect;
    bool compare;
    int code;
  };
  // The built-in run leaves the crate at 20; with damage 100 it is destroyed.
  const std::vector<std::string> goals = {"explosions <= 1000", "crate destroyed_by 2s"};
  const Case cases[] = {{"no goals", {}, false, sandbox::kExitOk},
                        {"one passes, one fails", goals, false, sandbox::kExitGoalFailed},
                        // A fails the kill, B passes both: A's failure alone exits 0.
                        {"each compared run its own", goals, true, sandbox::kExitOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::Options options = BaseOptions();
    options.run.module_path = ExamplePath("laser.txt");
    options.run.expect = c.expect;
    options.run.html_path = dir_.File("goals.html");
    SandboxResult run;
    if (c.compare) {
      options.compare_module = b_module;
      std::ostringstream out;
      std::ostringstream err;
      // The comparison writes to streams, which are copied into run so that the checks below serve
      // both kinds of run.
      run.code = sandbox::RunCompare(options, out, err);
      run.out = out.str();
      run.err = err.str();
    } else {
      run = RunInProcess(options);
    }
    ASSERT_EQ(run.code, c.code) << run.err;
    const Json printed = PrintedGoals(run.out);
    // One title for each run with goals: none without goals, two in a comparison, otherwise one.
    ASSERT_EQ(printed.size(), c.expect.empty() ? 0u : c.compare ? 2u : 1u) << run.out;

    const Json state = Open(options.run.html_path);
    if (HasFailure()) return;
    // The page has an entry for each run even without goals, where the title is null, so this
    // count differs from the printed one.
    ASSERT_EQ(state["goals"].size(), c.compare ? 2u : 1u);
    if (c.expect.empty()) {
      EXPECT_EQ(state["goals"][0]["title"], nullptr);
      EXPECT_NE(dom_.find("id=\"goals-box\" hidden"), std::string::npos);
      continue;
    }
    for (std::size_t i = 0; i < printed.size(); ++i) {
      const Json& shown = state["goals"][i];
      // The page puts the run's label in front of the title, while PrintedGoals cut the terminal's
      // prefix off. The label is added here to make the two comparable.
      const std::string prefix = c.compare ? shown["run"].get<std::string>() + ": " : "";
      EXPECT_EQ(shown["title"], prefix + printed[i]["title"].get<std::string>());
      EXPECT_EQ(shown["rows"], printed[i]["rows"]);
    }
    // Run A comes first and leaves the crate at 20, so one of its two goals fails in the
    // comparison as well.
    EXPECT_EQ(state["goals"][0]["title"], c.compare
                                              ? "A: " + options.run.module_path + ": goals: 1 of 2 passed"
                                              : "goals: 1 of 2 passed");
    EXPECT_NE(dom_.find("class=\"goal-fail\""), std::string::npos) << "a failure is not marked";
  }
}

// Sets one parameter over the module's value and leaves the others alone, so the page has to show
// both forms: "40 set; file: 20" for damage and the plain "10" for splash_damage.
TEST_F(ReportBrowserTest, ParametersGivenBySettingsAreMarkedWithTheFilesValue) {
  sandbox::Options options = BaseOptions();
  options.run.settings = {"damage=40"};
  options.run.html_path = dir_.File("set.html");
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  const Json state = Open(options.run.html_path);
  if (HasFailure()) return;
  // The outer list has an entry for each run and the inner one the names set for it; with one run
  // there is one inner list.
  EXPECT_EQ(state["params_set"], Json::parse(R"([["damage"]])"));
  EXPECT_EQ(state["params_shown"]["damage"], Json::array({"40 set; file: 20"}));
  EXPECT_EQ(state["params_shown"]["splash_damage"], Json::array({"10"}));
  EXPECT_NE(dom_.find("<span class=\"set-badge\""), std::string::npos);
}

}  // namespace
}  // namespace wpl::testing
