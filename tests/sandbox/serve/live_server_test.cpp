// The live page's server over HTTP, driven with httplib's client on an ephemeral loopback port:
// what a request without the start's token or the loopback host reaches (nothing), what a bad
// value, a save, a run that does not end, a newer run and a pinned run do.

#include <future>

#include "../report/report_data.h"
#include "live_server_fixture.h"

namespace wpl::testing {
namespace {

using namespace std::chrono_literals;

// Each bad token or host is tried on the reading routes and on the changing ones, after a run has
// given /save something to write. The state, the file and the folder are then compared with what
// they were.
TEST_F(LiveServerTest, RequestsWithoutTheTokenOrTheLoopbackHostAreRefusedAndChangeNothing) {
  Start();
  Post("/run", R"({"settings": ["damage=55"]})");  // the values a save would write
  const std::string port = std::to_string(server_->Port());
  struct Case {
    const char* what;
    std::string token;  // none when empty
    std::string host;   // the client's own when empty
  };
  // The wrong token differs from the right one in its last character only, and the next two are
  // too short and too long, so a comparison that stops early or checks only a prefix fails. The
  // host must be the numeric address with the server's own port: a name for the same machine is
  // refused too.
  const std::vector<Case> cases = {
      {"no token", "", ""},
      {"a wrong token", "0123456789abcdef0123456789abcdee", ""},
      {"a prefix of the token", std::string(kToken).substr(0, 16), ""},
      {"the token and more", std::string(kToken) + "0", ""},
      {"another host", kToken, "example.com:" + port},
      {"localhost by name", kToken, "localhost:" + port},
      {"another port", kToken, "127.0.0.1:" + std::to_string(server_->Port() + 1)},
      {"no port", kToken, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Client client = Client();
    httplib::Headers headers;
    if (!c.host.empty()) headers.emplace("Host", c.host);
    const std::string query = c.token.empty() ? "" : "?token=" + c.token;
    for (const std::string route : {"/", "/state", "/page", "/data"}) {
      const bool by_id = route == "/page" || route == "/data";
      const httplib::Result res = client.Get(route + query + (by_id ? "&id=1" : ""), headers);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 403) << route;
      // "params" is a key of the state's JSON, so its absence shows that the refusal carries no
      // state.
      EXPECT_EQ(res->body.find("params"), std::string::npos);
    }
    for (const std::string route : {"/save", "/run", "/revert", "/seeds", "/pin", "/unpin"}) {
      // With a good token and host, text/plain would get 415. The 403 expected here shows that
      // token and host are checked before the content type.
      const httplib::Result res =
          client.Post(route + query, headers, R"({"settings": ["damage=7"]})", "text/plain");
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 403) << route;
    }
  }
  EXPECT_EQ(ReadFileBytes(module_), original_);
  EXPECT_EQ(Files(), (std::set<std::string>{"laser.txt", "runs"}));      // no backup either
  EXPECT_EQ(State()["settings"], nlohmann::json::array({"damage=55"}));  // no refused request ran
  // The same server still answers a proper request, so the refusals above were not those of a
  // server that refuses everything.
  const httplib::Result page = Client().Get(Path("/"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("laser-sandbox live"), std::string::npos);
}

TEST_F(LiveServerTest, ABadValueGetsTheSetMessageAndTheNextRunIsAsBefore) {
  Start();
  // The reference for the end of the test: the same settings must give the same figures after the
  // refused runs and a run with other values.
  const nlohmann::json before = Post("/run", R"({"settings": ["damage=40"]})");
  ASSERT_EQ(before["status"], "done");
  const nlohmann::json figures = before["figures"];
  ASSERT_TRUE(figures.is_object());
  EXPECT_EQ(figures["goals"][0]["pass"], true);
  struct Case {
    const char* body;
    const char* message;
    int status;
  };
  // Well-formed JSON with a value the run can't take gets 422; JSON of the wrong shape, or none,
  // gets 400. The number after --set is the setting's place in the list, counted from 1: damage=40
  // is fine, so the bad color is --set:2. The \n is an escape in the JSON, so the setting holds a
  // real line break once it is parsed.
  const std::vector<Case> cases = {
      {R"({"settings": ["damage=x"]})", "--set:1: bad number 'x' for damage", 422},
      {R"({"settings": ["damage=40", "color=1 2 3"]})", "--set:2: ", 422},
      {R"({"settings": ["damage=40\nsplitting=50"]})", "--set:1: malformed setting, contains a line break",
       422},
      {R"({"settings": ["damage=40"], "frames": 0})", "--frames", 422},
      {R"({"settings": "damage=40"})", "settings: expected a list", 400},
      {R"({"settings": ["damage=40"], "seed": -1})", "seed: expected a whole number", 400},
      {"not json", "no JSON object", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const nlohmann::json refused = Post("/run", c.body, c.status);
    const std::string said = refused.dump();
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_TRUE(!refused.contains("figures") || refused["figures"].is_null());
    // A refused run must not replace the settings of the last accepted one, as those are what a
    // save writes.
    EXPECT_EQ(State()["settings"], nlohmann::json::array({"damage=40"}));
  }
  // An out-of-range value runs, with the command line's warning.
  const nlohmann::json warned = Post("/run", R"({"settings": ["damage=5000"]})");
  EXPECT_EQ(warned["status"], "done");
  EXPECT_EQ(warned["diagnostics"],
            nlohmann::json::array({"--set:1: warning: damage 5000 is outside the sensible range 1 to 1000"}));
  // Neither request names a seed, so equal figures also need the default seed to stay the same
  // between runs. The empty diagnostics show that the warning went with the run that caused it.
  const nlohmann::json again = Post("/run", R"({"settings": ["damage=40"]})");
  EXPECT_EQ(again["figures"], figures);
  EXPECT_EQ(again["diagnostics"], nlohmann::json::array());
}

TEST_F(LiveServerTest, SaveWritesTheModuleFileAndItsBackupAndTheFileReadsBackAsTheClass) {
  Start();
  // The example file's own value, so the 55 read after the save can only have come from the save.
  ASSERT_EQ(ParamValue("damage"), "20");
  ASSERT_EQ(Post("/run", R"({"settings": ["damage=55", "deflects=2"]})")["status"], "done");
  Post("/run", R"({"settings": ["damage=oops"]})", 422);  // refused: not what a save writes
  // The body is empty because a save takes its values from the session: the settings of the last
  // accepted run, here damage=55 and deflects=2.
  const nlohmann::json saved = Post("/save", "");
  ASSERT_EQ(saved["saved"], true) << saved.dump();
  // Named as --save-module names it, beside the file.
  const std::string backup = std::filesystem::path(saved["backup"].get<std::string>()).filename().string();
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the rest
  // of the backup's name open.
  ASSERT_EQ(backup.rfind("laser.txt.", 0), 0u) << backup;
  EXPECT_NE(saved["message"].dump().find("the old file is backed up as"), std::string::npos) << saved.dump();
  EXPECT_EQ(ReadFileBytes(dir_.File(backup)), original_);
  EXPECT_EQ(Files(), (std::set<std::string>{"laser.txt", backup, "runs"}));
  const std::string text = ReadFileBytes(module_);
  EXPECT_NE(text.find("damage = 55"), std::string::npos) << text;
  EXPECT_NE(text.find("deflects = 2"), std::string::npos) << text;
  // The listing after the save is the class's own reading of the file.
  EXPECT_EQ(ParamValue("damage"), "55");
  EXPECT_EQ(ParamValue("deflects"), "2");
  // The saved values are now the file's own, so no settings remain on top of it.
  EXPECT_EQ(saved["settings"], nlohmann::json::array());
  // A run with no settings now runs the saved values; revert reads the file again.
  const nlohmann::json saved_run = Post("/run", "{}");
  const nlohmann::json set_run = Post("/run", R"({"settings": ["damage=55", "deflects=2"]})");
  EXPECT_EQ(saved_run["figures"], set_run["figures"]);
  const nlohmann::json reverted = Post("/revert", "");
  EXPECT_EQ(reverted["settings"], nlohmann::json::array());
  EXPECT_EQ(ParamValue("damage"), "55");
}

TEST_F(LiveServerTest, ARunPastTheTimeLimitIsEndedAndReportedWhileTheServerAnswers) {
  // Below the long run's seconds in this test build, above a short run's time on two busy cores
  // of a sanitizer build.
#if defined(_WIN32)
  Start(5s);  // a worker's start under Wine is slower
#else
  Start(3s);
#endif
  const auto started = std::chrono::steady_clock::now();
  // Post waits until the run is ended, so it goes on another thread while this one asks for the
  // state. Ten million frames are meant to outlast the limit.
  std::future<nlohmann::json> hung =
      std::async(std::launch::async, [&] { return Post("/run", R"({"frames": 10000000})"); });
  // Gives the run time to get going, so that the state is asked for while it is being made.
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(State().is_object());  // answered while the run goes on
  EXPECT_EQ(ParamValue("damage"), "20");
  const nlohmann::json ended = hung.get();
  // Well above the limit given to Start, but low enough to fail if the run were left to go on to
  // its last frame.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
  EXPECT_EQ(ended["status"], "over_time");
  const std::string said = ended["diagnostics"].dump();
  EXPECT_NE(said.find("took longer than"), std::string::npos) << said;
  // The ended run must not use up the server: the next one is made as usual.
  EXPECT_EQ(Post("/run", "{}")["status"], "done");
}

TEST_F(LiveServerTest, ANewerRunEndsTheOneStillGoing) {
  Start();
  const auto started = std::chrono::steady_clock::now();
  // Sent from another thread because its answer comes only when the newer run has ended it.
  std::future<nlohmann::json> older =
      std::async(std::launch::async, [&] { return Post("/run", R"({"frames": 10000000})"); });
  // The older run has to reach the server first; in the other order it would be the newer one and
  // would end the damage=30 run instead.
  std::this_thread::sleep_for(300ms);
  const nlohmann::json newer = Post("/run", R"({"settings": ["damage=30"]})");
  const nlohmann::json ended = older.get();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);  // far inside the time limit
  // "cancelled" and not "over_time": the newer run ended it, not the clock.
  EXPECT_EQ(ended["status"], "cancelled");
  EXPECT_EQ(newer["status"], "done");
  // The settings kept are the newer run's, though the older run's answer may come back around the
  // same time.
  EXPECT_EQ(State()["settings"], nlohmann::json::array({"damage=30"}));
}

TEST_F(LiveServerTest, TwentySeedsAnswerEachSeedsFiguresAndGoals) {
  Start();
  const nlohmann::json seeds = Post("/seeds", R"({"settings": ["damage=40"], "seed": 5})");
  ASSERT_EQ(seeds["runs"].size(), sandbox::LiveSession::kSeedRuns);
  EXPECT_EQ(seeds["first_seed"], 5);
  for (std::size_t i = 0; i < seeds["runs"].size(); ++i) {
    const nlohmann::json& run = seeds["runs"][i];
    ASSERT_EQ(run["status"], "done") << run.dump();
    // Seeds count up by one from the seed asked for: the run at index 0 has seed 5 and the one at
    // index 19 has seed 24.
    EXPECT_EQ(run["figures"]["seed"], 5 + i);
    EXPECT_EQ(run["figures"]["goals"].size(), 1u);
  }
  // The seed of a run of them gives the same figures as the run alone.
  EXPECT_EQ(Post("/run", R"({"settings": ["damage=40"], "seed": 9})")["figures"],
            seeds["runs"][4]["figures"]);
}

TEST_F(LiveServerTest, SeedsPastTheLastSeedAndANulInASettingAreRefusedAndNothingRuns) {
  Start();
  ASSERT_EQ(Post("/run", R"({"settings": ["damage=40"]})")["status"], "done");
  struct Case {
    const char* route;
    std::string body;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"/seeds", R"({"seed": 4294967290})", "seed: 20 seeds from 4294967290 pass 4294967295, the last seed"},
      {"/seeds", R"({"seed": 4294967277})", "seed: 20 seeds from 4294967277 pass 4294967295, the last seed"},
      {"/run", std::string(R"({"settings": ["damage=40\u0000junk"]})"),
       "--set:1: malformed setting, contains a NUL byte"},
      {"/seeds", std::string(R"({"settings": ["deflects=2", "damage=5\u0000"]})"),
       "--set:2: malformed setting, contains a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Post(c.route, c.body, 400)["error"], c.error);
  }
  EXPECT_EQ(State()["settings"], nlohmann::json::array({"damage=40"}));
  // The last seed can start a full range.
  const nlohmann::json last = Post("/seeds", R"({"seed": 4294967276})");
  ASSERT_EQ(last["runs"].size(), sandbox::LiveSession::kSeedRuns);
  EXPECT_EQ(last["runs"].back()["figures"]["seed"], 4294967295u);
}

TEST_F(LiveServerTest, APageIsServedByTheIdOfItsRunOnly) {
  Start();
  const nlohmann::json run = Post("/run", "{}");
  const std::string id = std::to_string(run["id"].get<std::uint64_t>());
  httplib::Client client = Client();
  const httplib::Result page = client.Get(Path("/page") + "&id=" + id);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("id=\"report-data\""), std::string::npos);
  // Ids that must not be taken for a run: a path, an empty id, one with an exponent that a loose
  // number reader might take as 1 or 1000, and one too long for 64 bits. They get the same 404 as
  // a number no run has.
  for (const std::string bad : {"0", "999", "../laser.txt", "", "1e3", "99999999999999999999999"}) {
    const httplib::Result missing = client.Get(Path("/page") + "&id=" + bad);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404) << bad;
  }
}

TEST_F(LiveServerTest, APagesDataIsServedAsJsonByTheIdOfItsRunOnly) {
  Start();
  const std::string a =
      std::to_string(Post("/run", R"({"settings": ["damage=40"]})")["id"].get<std::uint64_t>());
  const std::string b =
      std::to_string(Post("/run", R"({"settings": ["damage=45"]})")["id"].get<std::uint64_t>());
  httplib::Client client = Client();
  // Failures here are noted without ending the test, and a missing answer gives null, which the
  // comparisons below then report.
  const auto data = [&](const std::string& id) {
    const httplib::Result res = client.Get(Path("/data") + "&id=" + id);
    EXPECT_TRUE(res && res->status == 200) << id;
    EXPECT_TRUE(res && res->get_header_value("Content-Type") == "application/json");
    return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json(nullptr);
  };
  // Nothing is pinned yet, so each page holds one run. The data served on its own must equal what
  // ReportData takes out of the page with the same id.
  for (const std::string& id : {a, b}) {
    const httplib::Result page = client.Get(Path("/page") + "&id=" + id);
    ASSERT_TRUE(page);
    EXPECT_EQ(data(id), ReportData(page->body)) << "not the page's own data";
  }
  // Guards the loop above against a server that gives the same run for both ids: page and data
  // would still agree with each other.
  EXPECT_NE(data(a)["runs"][0]["params"], data(b)["runs"][0]["params"]);
  EXPECT_EQ(Post("/pin", R"({"id": )" + a + "}")["pinned"].get<std::uint64_t>(), std::stoull(a));
  // Pinning changes what an existing id answers: the data for b held one run before and now holds
  // the pinned run as well.
  EXPECT_EQ(data(b)["runs"].size(), 2u) << "B beside A, as its page shows them";
  for (const std::string bad : {"0", "999", "../laser.txt", "", "1e3", "99999999999999999999999"}) {
    const httplib::Result missing = client.Get(Path("/data") + "&id=" + bad);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404) << bad;
  }
}

TEST_F(LiveServerTest, APinnedRunPlaysBesideEveryLaterRunOnOneTimeline) {
  Start();
  const auto page = [this](std::uint64_t id) {
    const httplib::Result res = Client().Get(Path("/page") + "&id=" + std::to_string(id));
    EXPECT_TRUE(res && res->status == 200) << id;
    return res ? ReportData(res->body) : nlohmann::json(nullptr);
  };
  const std::uint64_t a = Post("/run", R"({"settings": ["damage=40"]})")["id"];
  // Taken before the pin, as the reference for how A must look when it is shown beside B.
  const nlohmann::json a_alone = page(a)["runs"][0];
  EXPECT_EQ(Post("/pin", R"({"id": )" + std::to_string(a) + "}")["pinned"], a);
  // The pinned run's own page is not joined with itself.
  EXPECT_EQ(page(a)["runs"].size(), 1u) << "A beside itself";
  // A body with no id, with an id that is a string, or that is not JSON gets 400; a proper id that
  // no run has gets 404. None of them may move the pin, as the two runs on b's page below show.
  for (const char* bad : {"{}", R"({"id": "1"})", "x"}) Post("/pin", bad, 400);
  Post("/pin", R"({"id": 999})", 404);

  // Shorter than A on purpose: A has 150 frames and B 100, and each must keep its own count when
  // they share a page.
  const std::uint64_t b = Post("/run", R"({"settings": ["damage=45"], "frames": 100})")["id"];
  const nlohmann::json both = page(b);
  ASSERT_EQ(both["runs"].size(), 2u);
  const nlohmann::json& shown_a = both["runs"][0];
  const nlohmann::json& shown_b = both["runs"][1];
  // The label is the run's own label with its side, id and file put in front, so with id 1 it
  // starts "A (run 1, file as read at start): ".
  EXPECT_EQ(shown_a["label"], "A (run " + std::to_string(a) +
                                  ", file as read at start): " + a_alone["label"].get<std::string>());
  EXPECT_EQ(shown_b["label"].get<std::string>().rfind(
                "B (run " + std::to_string(b) + ", file as read at start): ", 0),
            0u);
  EXPECT_EQ(shown_a["frames"], a_alone["frames"]) << "A is not the pinned run as it was";
  EXPECT_EQ(shown_a["goals"], a_alone["goals"]);
  EXPECT_EQ(shown_a["frames"].size(), 150u);
  EXPECT_EQ(shown_b["frames"].size(), 100u);
  // The report keeps a parameter as a pair of name and value, unlike /state, where it is an object
  // with "key" and "value".
  const auto damage = [](const nlohmann::json& run) {
    for (const nlohmann::json& p : run["params"])
      if (p[0] == "damage") return p[1];
    return nlohmann::json(nullptr);
  };
  EXPECT_EQ(damage(shown_a), "40");
  EXPECT_EQ(damage(shown_b), "45");

  EXPECT_EQ(Post("/unpin", "")["pinned"], nullptr);
  // Unpinning also reaches pages that were shown joined before: b's page is back to b alone.
  EXPECT_EQ(page(b)["runs"].size(), 1u);
}

// The pin and the file the runs are made on are the server's: a page loaded anew is told which run
// is A, with its figures and its file; after a save or a revert the labels say the new file.
TEST_F(LiveServerTest, ThePinAndEachRunsModuleFileAreTheServersAndTheLabelsSayThem) {
  Start();
  // Side 0 is A and side 1 is B. A page with fewer runs gives a text that no label matches, so the
  // check fails with a readable message instead of reading past the end of the list.
  const auto label = [this](std::uint64_t id, int side) {
    const httplib::Result res = Client().Get(Path("/page") + "&id=" + std::to_string(id));
    EXPECT_TRUE(res && res->status == 200) << id;
    const nlohmann::json data = res ? ReportData(res->body) : nlohmann::json(nullptr);
    return data["runs"].size() > static_cast<std::size_t>(side)
               ? data["runs"][side]["label"].get<std::string>()
               : std::string("(no such side)");
  };
  EXPECT_EQ(State()["pinned"], nullptr);
  EXPECT_EQ(State()["baseline"], "file as read at start");
  // The first run gives the save below its value and is the run to be pinned.
  const nlohmann::json run_a = Post("/run", R"({"settings": ["damage=60"]})");
  const std::uint64_t a = run_a["id"];
  EXPECT_EQ(run_a["baseline"], "file as read at start");
  Post("/pin", R"({"id": )" + std::to_string(a) + "}");
  const nlohmann::json pinned = State()["pinned"];
  ASSERT_TRUE(pinned.is_object()) << State().dump();
  EXPECT_EQ(pinned["id"], a);
  EXPECT_EQ(pinned["figures"], run_a["figures"]) << "a page loaded anew shows A's figures as they were";
  EXPECT_EQ(pinned["baseline"], "file as read at start");

  ASSERT_EQ(Post("/save", "")["saved"], true);
  EXPECT_EQ(State()["baseline"], "file as saved after run " + std::to_string(a));
  // No settings are sent: damage=60 is now in the file, so this run is made on the saved module
  // and gets the new file's name.
  const nlohmann::json run_b = Post("/run", R"({"settings": []})");
  const std::uint64_t b = run_b["id"];
  EXPECT_EQ(run_b["baseline"], "file as saved after run " + std::to_string(a));
  const std::string b_label = label(b, 1);
  // A keeps the name of the file it was made on, and its label still shows damage=60 as a setting
  // on top of that file. Naming it after the current file would say that the value was already in
  // there.
  EXPECT_EQ(label(b, 0).rfind("A (run " + std::to_string(a) + ", file as read at start): ", 0), 0u)
      << label(b, 0);
  EXPECT_NE(label(b, 0).find(" + damage=60"), std::string::npos) << label(b, 0);
  EXPECT_EQ(b_label.rfind(
                "B (run " + std::to_string(b) + ", file as saved after run " + std::to_string(a) + "): ", 0),
            0u)
      << b_label;
  EXPECT_EQ(State()["pinned"]["id"], a) << "the pin outlives the save";

  Post("/revert", "");
  // Named after b, the latest run when the file was read again, not after the pinned run or the
  // one that was saved.
  EXPECT_EQ(State()["baseline"], "file as read again after run " + std::to_string(b));
  EXPECT_EQ(Post("/unpin", "")["pinned"], nullptr);
  EXPECT_EQ(State()["pinned"], nullptr);
}

}  // namespace
}  // namespace wpl::testing
