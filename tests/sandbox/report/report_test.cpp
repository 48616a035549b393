// The report page's data: every frame of the built-in run as the event log has it, a loaded
// game's timeline from the loaded frame, two runs on one timeline (also from --compare), names
// kept as text, and the parameters that settings gave marked with the module file's values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "formats/builtin.h"
#include "report/report_joined.h"
#include "report_data.h"
#include "studies/compare.h"

namespace wpl::testing {
namespace {

using Json = nlohmann::json;

// Each call to Report writes to the same report.html in the fixture's folder, so a second call in
// one test replaces the first page. The Json it returned is already parsed and stays valid.
class ReportTest : public SandboxTest {
 protected:
  // Runs the sandbox with a report (and whatever options adds) and returns the page's data.
  Json Report(sandbox::Options options, SandboxResult* result = nullptr) {
    // The options come in by value, so the path set here does not reach the caller, who can reuse
    // its options for another run or look up its own paths afterwards.
    options.run.html_path = dir_.File("report.html");
    const SandboxResult run = RunInProcess(options);
    // EXPECT rather than ASSERT, because a fatal gtest assertion only compiles in a function
    // returning void. After a failed run the page is therefore still looked for.
    EXPECT_EQ(run.code, sandbox::kExitOk) << run.err;
    if (result != nullptr) *result = run;
    return ReportData(ReadFileBytes(options.run.html_path));
  }
};

// The page holds lengths as whole thousandths: 0.25 becomes 250 and -1.5 becomes -1500.
long long Scaled(const Json& v) {
  return std::llround(v.get<double>() * 1000.0);
}

// One run writes both the log and the page. The log is replayed into the contents expected of each
// frame, then the page's arrays are checked against that.
TEST_F(ReportTest, BuiltInRunHoldsEveryFrameAsTheEventLogHasIt) {
  sandbox::Options options = BaseOptions();
  options.run.events_path = dir_.File("events.jsonl");
  options.run.events_draw = true;
  SandboxResult run;
  const Json data = Report(options, &run);
  ASSERT_EQ(data["runs"].size(), 1u);
  const Json& rec = data["runs"][0];
  ASSERT_EQ(rec["frames"].size(), 150u);
  EXPECT_EQ(rec["stride"], 1);
  EXPECT_EQ(rec["frames_seen"], 150);
  EXPECT_EQ(rec["summary"][0][1], "scene");

  // What the log says of each frame: beam draws, explosions, beams made, beams alive after it.
  struct Frame {
    std::vector<Json> draws;
    int explosions = 0;
    std::vector<std::uint32_t> made;
    std::vector<std::uint32_t> parents;  // the beam each was split off, 0 for a shot's
    std::set<std::uint32_t> alive;
  };
  // The log is keyed by frame number, while the second set carries the living beams over from one
  // frame to the next as events are read in order.
  std::map<int, Frame> log;
  std::set<std::uint32_t> alive;
  // Entities with ids 1 to 3 belong to the scene, so a created entity counts as a beam from id 4
  // on. This holds for the built-in scene; one with more entities needs a higher limit.
  const std::uint32_t last_scene_id = 3;  // two targets and a shooter
  std::istringstream lines(ReadFileBytes(options.run.events_path));
  for (std::string line; std::getline(lines, line);) {
    const Json e = Json::parse(line);
    if (e["event"] == "names") continue;  // the table of names, before the first frame
    Frame& frame = log[e["frame"].get<int>()];
    const std::uint32_t id = e["entity"];
    if (e["event"] == "draw" && e["draw"]["kind"] == "beam") frame.draws.push_back(e);
    if (e["event"] == "explosion") ++frame.explosions;
    if (e["event"] == "created" && id > last_scene_id) {
      frame.made.push_back(id);
      // An event without a parent reads as 0, the same value the page stores for a beam that was
      // not split off another.
      frame.parents.push_back(e.value("parent", 0u));
      alive.insert(id);
    }
    // Erasing an id that was never inserted, such as a scene entity's, does nothing, so no check
    // of the id is needed here.
    if (e["event"] == "destroyed") alive.erase(id);
    // Overwritten at every event of the frame, so what remains is the set after the frame's last
    // event.
    frame.alive = alive;
  }

  long long split = 0;
  for (const Json& f : rec["frames"]) {
    const int n = f["f"];
    SCOPED_TRACE("frame " + std::to_string(n));
    // A frame the log does not mention gets an empty entry here, so nothing is expected in it.
    const Frame& want = log[n];
    // Draws lie end to end, nine numbers each: entity at 0, start at 1 to 3, end at 4 to 6, colour
    // at 8. For the second draw, start x is at 10 and the colour at 17.
    ASSERT_EQ(f["d"].size(), 9 * want.draws.size());
    for (std::size_t i = 0; i < want.draws.size(); ++i) {
      const Json& d = want.draws[i];
      EXPECT_EQ(f["d"][9 * i], d["entity"]);
      for (int axis = 0; axis < 3; ++axis) {
        // Log and page each round the coordinate in their own way, so they may differ by one unit,
        // which is 0.001 in the scene.
        EXPECT_NEAR(f["d"][9 * i + 1 + axis].get<double>(), Scaled(d["draw"]["start"][axis]), 1.0);
        EXPECT_NEAR(f["d"][9 * i + 4 + axis].get<double>(), Scaled(d["draw"]["end"][axis]), 1.0);
      }
      // The log writes the colour as hexadecimal text and the page as a plain number: "ff8000"
      // would be 16744448.
      EXPECT_EQ(f["d"][9 * i + 8], std::stoul(d["draw"]["color"].get<std::string>(), nullptr, 16));
    }
    EXPECT_EQ(f["x"].size(), 11u * want.explosions);
    std::vector<std::uint32_t> made;
    std::vector<std::uint32_t> parents;
    // New beams are stored as pairs of id and parent id. Both lists keep their order, so a beam
    // given another beam's parent fails the comparison below.
    for (std::size_t i = 0; i < f["n"].size(); i += 2) {
      made.push_back(f["n"][i]);
      parents.push_back(f["n"][i + 1]);
      split += f["n"][i + 1] != 0 ? 1 : 0;
    }
    EXPECT_EQ(made, want.made);
    EXPECT_EQ(parents, want.parents);
    std::set<std::uint32_t> beams;
    // Four numbers a beam, the id first and then its position. Going through a set leaves the
    // order of the beams unchecked.
    for (std::size_t i = 0; i < f["b"].size(); i += 4) beams.insert(f["b"][i].get<std::uint32_t>());
    EXPECT_EQ(beams, want.alive);
  }
  EXPECT_EQ(split, SummaryFigure(run.out, "beams by splitting"));
  const Json& last = rec["frames"].back()["h"];
  // The summary is cut at the target's name so that the health is looked up from there on. If the
  // name is absent, find gives npos and substr throws, which also fails the test.
  EXPECT_EQ(last[0], SummaryFigure(run.out.substr(run.out.find("crate")), "health"));
  EXPECT_EQ(last[1], SummaryFigure(run.out.substr(run.out.find("mirror")), "health"));
  EXPECT_NE(run.out.find("  report                " + options.run.html_path), std::string::npos) << run.out;
}

TEST_F(ReportTest, AReportThatCannotBeWrittenFailsTheRun) {
  sandbox::Options options = BaseOptions();
  // The folder is never created, so the page's file cannot be opened.
  options.run.html_path = dir_.File("no-such-folder/report.html");
  const SandboxResult run = RunInProcess(options);
  EXPECT_EQ(run.code, sandbox::kExitFailure);
  EXPECT_NE(run.err.find(options.run.html_path + ": cannot create the report page"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.find("laser-sandbox summary"), std::string::npos) << "a failed run printed its summary";
}

TEST_F(ReportTest, LoadedGameTimelineStartsAtTheLoadedFrameAndGoesOnAsTheWholeRun) {
  sandbox::Options whole = BaseOptions();
  whole.run.save_game_path = dir_.File("at60.sav");
  whole.run.save_at = 60;
  const Json uninterrupted = Report(whole);

  sandbox::Options loaded = BaseOptions();
  loaded.run.load_game_path = whole.run.save_game_path;
  const Json resumed = Report(loaded);
  const Json& a = uninterrupted["runs"][0];
  const Json& b = resumed["runs"][0];
  EXPECT_EQ(b["first_frame"], 60);
  // The run covers frames 0 to 149, so loading at 60 leaves 60 to 149, which is 90 frames.
  EXPECT_EQ(b["frames_seen"], 90);
  ASSERT_EQ(b["frames"].size(), 90u);
  for (int i = 0; i < 90; ++i) {
    SCOPED_TRACE("frame " + std::to_string(60 + i));
    // With a stride of 1 from frame 0, an index in the whole run equals its frame number, so entry
    // 0 of the loaded run is compared with entry 60.
    EXPECT_EQ(b["frames"][i], a["frames"][60 + i]);
  }
}

TEST_F(ReportTest, TwoRunsAreThinnedToOneStrideAndShareTheScene) {
  sandbox::Options options = BaseOptions();
  std::vector<sandbox::ReportRun> runs;
  for (const std::uint32_t seed : {1u, 5u}) {
    options.run.seed = seed;
    runs.push_back(RunFromReport(Report(options), 0));
    runs.back().label = "seed " + std::to_string(seed);
  }
  // Only the second run is thinned here. The first goes in with every frame, so the writer has to
  // bring it to stride 4 itself.
  runs[1].recording.Thin(4);
  const sandbox::Scene scene = sandbox::ParseScene(sandbox::kBuiltinScene, "built-in scene");
  const Json data = ReportData(sandbox::ReportPage(scene, runs));
  ASSERT_EQ(data["runs"].size(), 2u);
  for (const Json& run : data["runs"]) {
    SCOPED_TRACE(run["label"].get<std::string>());
    EXPECT_EQ(run["stride"], 4);
    std::vector<int> frames;
    for (const Json& f : run["frames"]) frames.push_back(f["f"]);
    std::vector<int> want;
    for (int f = 0; f < 150; f += 4) want.push_back(f);
    // Steps of 4 from 0 end at 148. The last frame, 149, is off the stride but kept, giving 39
    // frames in all.
    want.push_back(149);
    EXPECT_EQ(frames, want);
  }
  // Guards the checks above: they would also pass if the same run had been put on the page twice.
  EXPECT_NE(data["runs"][0]["frames"], data["runs"][1]["frames"]) << "two seeds, one run";
  EXPECT_EQ(data["scene"]["targets"][0]["name"], "crate");
}

// --compare with --html: one page, both runs on its timeline, each as its own run's page has it.
TEST_F(ReportTest, CompareRunPutsBothRunsOnOneTimeline) {
  const std::string b_module = dir_.File("b.txt");
  // B is A's file with two lines appended. The last check, that the frames differ, shows that
  // those lines took effect.
  WriteFileBytes(b_module, ReadFileBytes(ExamplePath("laser.txt")) + "deflect_rnd = 12\ndamage = 35\n");
  sandbox::Options options = BaseOptions();
  options.run.module_path = ExamplePath("laser.txt");
  options.compare_module = b_module;
  options.run.html_path = dir_.File("compare.html");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunCompare(options, out, err), sandbox::kExitOk) << err.str();
  EXPECT_NE(out.str().find("  report                " + options.run.html_path), std::string::npos)
      << out.str();
  const Json data = ReportData(ReadFileBytes(options.run.html_path));
  ASSERT_EQ(data["runs"].size(), 2u);

  const std::string modules[] = {options.run.module_path, b_module};
  const char* labels[] = {"A: ", "B: "};
  for (std::size_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(labels[side]);
    const Json& run = data["runs"][side];
    EXPECT_EQ(run["label"], labels[side] + modules[side]);
    EXPECT_EQ(run["first_frame"], 0);
    EXPECT_EQ(run["stride"], 1);
    ASSERT_EQ(run["frames"].size(), 150u);
    sandbox::Options single = BaseOptions();
    single.run.module_path = modules[side];
    // Report writes its own report.html, so these single runs leave compare.html alone.
    const Json alone = Report(single)["runs"][0];
    EXPECT_EQ(run["frames"], alone["frames"]) << "the compared run is not the run on its own";
    EXPECT_EQ(run["params"], alone["params"]);
  }
  for (std::size_t f = 0; f < 150; ++f) {
    EXPECT_EQ(data["runs"][0]["frames"][f]["f"], data["runs"][1]["frames"][f]["f"]) << "frame " << f;
  }
  EXPECT_NE(data["runs"][0]["frames"], data["runs"][1]["frames"]) << "two modules, one run";
}

// Pages joined hold what one page written with both runs holds, without the runs made again.
TEST_F(ReportTest, JoinedPagesHoldWhatOnePageOfBothRunsHolds) {
  // The runs are made directly, not through Report, because joining needs the text of both pages
  // and Report gives back only the parsed data.
  sandbox::Options options = BaseOptions();
  options.run.html_path = dir_.File("a.html");
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  const std::string a_page = ReadFileBytes(options.run.html_path);
  options.run.seed = 5;
  options.run.html_path = dir_.File("b.html");
  ASSERT_EQ(RunInProcess(options).code, sandbox::kExitOk);
  // B kept one frame in 2: A is thinned to match.
  sandbox::ReportRun b = RunFromReport(ReportData(ReadFileBytes(options.run.html_path)), 0);
  // Of 150 frames this leaves 0, 2 and so on to 148, plus 149: 76 in all.
  b.recording.Thin(2);
  const sandbox::Scene scene = sandbox::ParseScene(sandbox::kBuiltinScene, "built-in scene");
  std::vector<sandbox::ReportRun> alone = {b};
  const std::string b_page = sandbox::ReportPage(scene, alone);

  std::string joined;
  std::string error;
  ASSERT_TRUE(sandbox::JoinReportPages(
      {{sandbox::ReportPageData(a_page), "A: "}, {sandbox::ReportPageData(b_page), "B: "}}, joined, error))
      << error;
  // The reference: A unthinned and B thinned are handed to the writer together, so it has the same
  // thinning to do as the join.
  std::vector<sandbox::ReportRun> both = {RunFromReport(ReportData(a_page), 0), b};
  const Json expected = ReportData(sandbox::ReportPage(scene, both));
  const Json data = ReportData(joined);
  ASSERT_EQ(data["runs"].size(), 2u);
  EXPECT_EQ(data["scene"], expected["scene"]);
  const char* sides[] = {"A: ", "B: "};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(sides[i]);
    const Json& run = data["runs"][i];
    EXPECT_EQ(run["label"], sides[i] + expected["runs"][i]["label"].get<std::string>());
    for (const char* key : {"stride", "frames", "params", "first_frame", "frames_seen", "target_ids"})
      EXPECT_EQ(run[key], expected["runs"][i][key]) << key;
  }
  // A's beams: those that exploded in a frame kept, each as A's own page has it.
  std::set<std::uint32_t> exploded;
  for (const Json& frame : data["runs"][0]["frames"]) {
    // An explosion takes eleven numbers with its beam's id at offset 9, so ids are read at 9, 20,
    // 31 and so on.
    for (std::size_t k = 9; k < frame["x"].size(); k += 11)
      exploded.insert(frame["x"][k].get<std::uint32_t>());
  }
  std::map<std::uint32_t, Json> own;
  const Json a_beams = ReportData(a_page)["runs"][0]["beams"];
  // Beams are stored flat in threes, the id followed by two values. They are keyed by id because
  // the joined page holds fewer, so positions no longer match.
  for (std::size_t k = 0; k + 2 < a_beams.size(); k += 3) own[a_beams[k]] = {a_beams[k + 1], a_beams[k + 2]};
  const Json& beams = data["runs"][0]["beams"];
  ASSERT_GT(beams.size(), 0u);
  // Thinning drops frames, and a beam that exploded only in a dropped frame leaves the list with
  // it. The check before this one keeps the loop below from passing on an empty list.
  EXPECT_LT(beams.size(), a_beams.size());
  for (std::size_t k = 0; k + 2 < beams.size(); k += 3) {
    EXPECT_EQ(exploded.count(beams[k]), 1u) << beams[k];
    EXPECT_EQ(own[beams[k]], Json::array({beams[k + 1], beams[k + 2]})) << beams[k];
  }
  // Text that is no JSON, an object without runs and an empty list of runs must each be refused
  // with a false return.
  for (const std::string bad : {"", "{}", "{\"runs\": []}"}) {
    EXPECT_FALSE(sandbox::JoinReportPages({{bad, "A: "}}, joined, error)) << bad;
  }
}

TEST_F(ReportTest, ParametersGivenBySettingsKeepTheModuleFilesValue) {
  // The run without settings is the baseline: parameters a case does not mark must equal its entry
  // at the same index, so their order is checked too.
  const Json plain = Report(BaseOptions())["runs"][0]["params"];
  ASSERT_GT(plain.size(), 3u);
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::map<std::string, Json> marked;  // key -> [key, value, the file's value]
  };
  // Values are compared as the page's text, not as typed: deflect_rnd=12 is shown as 12.00000. A
  // setting equal to the file's value is still marked, since what counts is that it was given.
  const Case cases[] = {
      {"none", {}, {}},
      {"one", {"damage=40"}, {{"damage", {"damage", "40", "20"}}}},
      {"the key in any case, the last value holding",
       {"DAMAGE = 30", "deflect_rnd=12", "damage=45"},
       {{"damage", {"damage", "45", "20"}}, {"deflect_rnd", {"deflect_rnd", "12.00000", "4.00000"}}}},
      {"set to the file's own value",
       {"splash_damage=10"},
       {{"splash_damage", {"splash_damage", "10", "10"}}}},
      {"an unknown key marks nothing", {"damgae=40"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::Options options = BaseOptions();
    options.run.settings = c.settings;
    const Json params = Report(options)["runs"][0]["params"];
    ASSERT_EQ(params.size(), plain.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      const auto marked = c.marked.find(params[i][0]);
      EXPECT_EQ(params[i], marked == c.marked.end() ? plain[i] : marked->second) << params[i];
    }
  }
}

TEST_F(ReportTest, NamesFromTheSceneNeverEndTheScript) {
  sandbox::Scene scene = sandbox::ParseScene(sandbox::kBuiltinScene, "built-in scene");
  // An HTML parser ends a script element at the first closing tag, even inside a JSON string, and
  // an opening comment mark can change where it sees the end. Neither may appear raw in the page.
  const std::string hostile = "</script><script>document.title='x'</script><!--";
  scene.targets[0].name = hostile;
  scene.shooters[0].name = "<b>&amp;</b>";
  std::vector<sandbox::ReportRun> runs(1);
  runs[0].label = "</SCRIPT>";
  runs[0].warnings = {"warn </script>"};
  const std::string page = sandbox::ReportPage(scene, runs);
  std::string lower = page;
  // Tag names ignore case in HTML, so the upper-case label counts as well and the search runs on a
  // lower-case copy. The lambda takes unsigned char because tolower is undefined for negative
  // values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t closers = 0;
  for (std::size_t at = lower.find("</script"); at != std::string::npos;
       at = lower.find("</script", at + 1)) {
    ++closers;
  }
  EXPECT_EQ(closers, 3u) << "the data element, the charting library and the script, nothing else";
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  const Json data = ReportData(page);
  // Once parsed, the names are back character for character, so they must be escaped in the page
  // and not stripped or altered.
  EXPECT_EQ(data["scene"]["targets"][0]["name"], hostile);
  EXPECT_EQ(data["scene"]["shooters"][0]["name"], "<b>&amp;</b>");
  EXPECT_EQ(data["runs"][0]["label"], "</SCRIPT>");
}

}  // namespace
}  // namespace wpl::testing
