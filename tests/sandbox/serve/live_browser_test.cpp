// The live page in a real browser (headless Chromium through chromedriver) against the program
// started with --serve: moving the damage control changes the crate's kill time and the run the
// player shows (taken in by the page already loaded, from the frame it showed), a save shows
// its backup's name, a pinned run plays beside the next one. It also measures, and prints, the time from a
// change to the new run drawn.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "live_browser_fixture.h"

namespace wpl::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kEnd = "\xEE\x80\x90";    // WebDriver's End key, U+E010
constexpr const char* kLeft = "\xEE\x80\x92";   // Left, U+E012
constexpr const char* kEnter = "\xEE\x80\x87";  // Enter, U+E007
constexpr const char* kKillTime = "crate destroyed at (s)";

TEST_F(LiveBrowserTest, MovingTheDamageControlChangesTheKillTimeAndASaveShowsItsBackup) {
  std::string reason;
  if (!StartBoth(reason)) WPL_WITHOUT_BROWSER(reason);
  ServeProcess& serve = *serve_;
  ASSERT_FALSE(serve.Address().empty()) << ReadFileBytes(dir_.File("serve-err.txt"));

  ASSERT_TRUE(web_->Open(serve.Address())) << web_->Error();
  nlohmann::json state = WaitFor([](const nlohmann::json& s) { return Drawn(s) >= 1; });
  ASSERT_TRUE(state.is_object());
  // At the example's damage the crate survives the room: its goal fails.
  EXPECT_TRUE(state["figures"][kKillTime]["now"].is_null()) << state.dump();
  EXPECT_EQ(state["goals"][0]["pass"], false);
  EXPECT_EQ(state["player_kills"], nlohmann::json::array()) << state.dump();
  EXPECT_EQ(state["drawn_in_place"], false) << "the first run's page is loaded";
  const nlohmann::json first_run = state["run_id"];

  // The slider, moved with the keyboard: to its end, 1000.
  std::string slider = web_->Find("input[type=range][data-key=damage]");
  ASSERT_FALSE(slider.empty()) << web_->Error();
  ASSERT_TRUE(web_->Type(slider, kEnd)) << web_->Error();
  state = WaitFor([](const nlohmann::json& s) { return Drawn(s) >= 2; });
  ASSERT_TRUE(state.is_object());
  ASSERT_TRUE(state["figures"][kKillTime]["now"].is_number()) << state.dump();
  const double killed = state["figures"][kKillTime]["now"];
  EXPECT_GT(killed, 0);
  EXPECT_LT(killed, 2);
  EXPECT_EQ(state["figures"][kKillTime]["change"], "changed");  // from surviving
  EXPECT_EQ(state["goals"][0]["pass"], true);
  // The player shows the new run, its data taken in by the page already loaded.
  EXPECT_NE(state["run_id"], first_run);
  EXPECT_EQ(state["drawn_in_place"], true) << state.dump();
  ASSERT_EQ(state["player_kills"].size(), 1u) << state.dump();
  EXPECT_EQ(state["player_kills"][0]["name"], "crate");
  // The player at another frame: the next run plays from it.
  const nlohmann::json moved = web_->Execute(
      "const d = document.getElementById('player').contentDocument; const s = d.getElementById('slider');"
      "s.value = '30'; s.dispatchEvent(new Event('input')); return Number(d.body.dataset.frame);");
  ASSERT_TRUE(moved.is_number()) << moved;
  // One step down: a kill time to compare with, and its change shown as a difference.
  ASSERT_TRUE(web_->Type(slider, kLeft)) << web_->Error();
  state = WaitFor([](const nlohmann::json& s) { return Drawn(s) >= 3; });
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["figures"]["damage crate"]["change"].get<std::string>().substr(0, 1), "-") << state.dump();
  EXPECT_EQ(web_->Execute("return document.querySelector('input[data-exact=damage]').value;"), "999");
  EXPECT_EQ(state["frame"], moved);
  EXPECT_EQ(state["drawn_in_place"], true);
  EXPECT_TRUE(state["errors"].empty()) << state.dump();

  // A bad value typed: refused with --set's message, the control back at the last run's value.
  const std::string exact = web_->Find("input[data-exact=damage]");
  // Emptied without an event (WebDriver's clear would send one: a refusal of its own), then typed.
  web_->Execute("document.querySelector('input[data-exact=damage]').value = '';");
  ASSERT_TRUE(web_->Type(exact, std::string("x") + kEnter)) << web_->Error();
  state =
      WaitFor([](const nlohmann::json& s) { return s.contains("last") && s["last"]["status"] == "refused"; });
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["messages"][0], "--set:1: bad number 'x' for damage");
  EXPECT_EQ(web_->Execute("return document.querySelector('input[data-exact=damage]').value;"), "999");

  const std::string save = web_->Find("#save");
  ASSERT_TRUE(web_->Click(save)) << web_->Error();
  state = WaitFor([](const nlohmann::json& s) { return s.contains("backup") && !s["backup"].is_null(); });
  ASSERT_TRUE(state.is_object());
  const std::string backup = state["backup"];
  EXPECT_TRUE(std::filesystem::exists(backup)) << backup;
  const nlohmann::json shown = web_->Execute("return document.getElementById('saved').textContent;");
  EXPECT_NE(shown.get<std::string>().find(backup), std::string::npos) << shown;
  EXPECT_NE(ReadFileBytes(module_).find("damage = 999"), std::string::npos);

  // Pinned as A, the next run plays beside it on one timeline; unpinned, alone again.
  ASSERT_TRUE(web_->Click(web_->Find("#pin"))) << web_->Error();
  ASSERT_TRUE(WaitFor([](const nlohmann::json& s) { return s.value("pinned_page", false); }).is_object());
  // A was made before the save, B after it: their labels name the file each was made on.
  const int a_run = LiveState()["pinned"].get<int>();
  const std::string pinned = "A (run " + std::to_string(a_run) + ", file as read at start): ";
  const int before_pin = Drawn(LiveState());
  ASSERT_TRUE(web_->Type(web_->Find("input[type=range][data-key=damage]"), kLeft)) << web_->Error();
  state = WaitFor([&](const nlohmann::json& s) { return Drawn(s) > before_pin; });
  ASSERT_TRUE(state.is_object());
  EXPECT_NE(state["page_title"].get<std::string>().find(pinned), std::string::npos)
      << state["page_title"] << " " << pinned;
  EXPECT_NE(state["page_title"].get<std::string>().find(", file as saved after run " + std::to_string(a_run) +
                                                        "): "),
            std::string::npos)
      << state["page_title"];
  EXPECT_EQ(state["drawn_in_place"], false) << "two runs: the page loaded anew";
  ASSERT_TRUE(web_->Click(web_->Find("#unpin"))) << web_->Error();
  state = WaitFor([&](const nlohmann::json& s) { return Drawn(s) > before_pin + 1; });
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["page_title"].get<std::string>().find(" vs "), std::string::npos) << state["page_title"];

  // From a change to the new run drawn: one step of the slider at a time (the save made the
  // controls anew, from the saved file).
  slider = web_->Find("input[type=range][data-key=damage]");
  const int changes = 20;
  const int drawn = Drawn(LiveState());
  for (int i = 1; i <= changes; ++i) {
    ASSERT_TRUE(web_->Type(slider, kLeft)) << web_->Error();
    ASSERT_TRUE(WaitFor([&](const nlohmann::json& s) { return Drawn(s) >= drawn + i; }).is_object());
  }
  const nlohmann::json last = LiveState();
  EXPECT_EQ(last["drawn_in_place"], true) << last.dump();
  EXPECT_TRUE(last["errors"].empty()) << last.dump();
  std::printf("[ measured ] last change: run answered in %d ms, drawn %d ms after\n",
              last.value("run_ms", -1), last.value("draw_ms", -1));
  std::vector<double> latencies = last["latencies_ms"];
  latencies.erase(latencies.begin(), latencies.end() - changes);
  std::sort(latencies.begin(), latencies.end());
  std::printf(
      "[ measured ] change to new run drawn, built-in room: median %.1f ms of %d (min %.1f, max %.1f)\n",
      (latencies[changes / 2 - 1] + latencies[changes / 2]) / 2, changes, latencies.front(),
      latencies.back());
  // Many more changes only when asked: the server's memory after them.
  if (const char* more = std::getenv("WPL_LIVE_CHANGES"); more != nullptr) {
    const int count = std::atoi(more);
    for (int i = 0; i < count; ++i) {
      const int now = Drawn(LiveState());
      web_->Execute(
          "const e = document.querySelector('input[data-exact=damage]');"
          "e.value = String(arguments[0]); e.dispatchEvent(new Event('change'));",
          {10 + i % 500});
      ASSERT_TRUE(WaitFor([&](const nlohmann::json& s) { return Drawn(s) > now; }).is_object());
    }
  }
  const char* more = std::getenv("WPL_LIVE_CHANGES");
  std::printf("[ measured ] server resident memory after %d changes: %lld kB\n",
              changes + 2 + (more != nullptr ? std::atoi(more) : 0), ResidentKilobytes(serve.Pid()));
  web_.reset();
  EXPECT_EQ(serve.Interrupt(), -1);  // ended by its signal, as Ctrl-C ends it
}

}  // namespace
}  // namespace wpl::testing
