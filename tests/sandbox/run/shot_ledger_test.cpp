// The ledger of shots and beams: every reflection told once, with the bounces the beam has spent
// and where it bounced; each shot's hits adding up to the targets' damage; one clock for the
// summary and the page; shots numbered in firing order.

#include "run/shot_ledger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"
#include "../report/report_data.h"
#include "run/laser_beams.h"
#include "run/scene_entities.h"

namespace wpl::testing {
namespace {

using Json = nlohmann::json;

std::vector<Json> Lines(const std::string& log) {
  std::vector<Json> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) lines.push_back(Json::parse(line));
  return lines;
}

// The summary's "damage taken" line of a target: its damage and hits, and the frame and seconds
// it was destroyed in (-1 for none).
struct Taken {
  long long damage = 0;
  long long hits = 0;
  int destroyed_frame = -1;
  double destroyed_s = 0;
};

std::map<std::string, Taken> DamageTaken(const std::string& summary) {
  std::map<std::string, Taken> taken;
  std::istringstream lines(summary.substr(summary.find("  damage taken\n")));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.rfind("    ", 0) == 0) {
    std::istringstream words(line);
    std::string name;
    Taken t;
    std::string hit_word, for_word;  // "6 hits for 80 damage"
    words >> name >> t.hits >> hit_word >> for_word >> t.damage;
    const std::size_t at = line.find("destroyed in frame ");
    if (at != std::string::npos) {
      std::istringstream fate(line.substr(at + 19));
      char paren = 0;
      fate >> t.destroyed_frame >> paren >> t.destroyed_s;
    }
    taken[name] = t;
  }
  return taken;
}

// A run of a scene (the built-in one when empty) with module settings, for frames (0: the scene's).
struct RunCase {
  const char* what;
  std::string scene;
  std::vector<std::string> settings;
  int frames;
};

class ShotLedgerRunTest : public SandboxTest {
 protected:
  sandbox::Options OptionsFor(const RunCase& c) {
    sandbox::Options options = BaseOptions();
    options.run.scene_path = c.scene;
    options.run.settings = c.settings;
    if (c.frames > 0) options.run.frames = c.frames;
    return options;
  }
};

TEST_F(ShotLedgerRunTest, ReflectionsShotsAndTimesAgreeAcrossSummaryEventLogAndPage) {
  const RunCase cases[] = {
      {"built-in", "", {}, 0},
      {"built-in, the crate destroyed in frame 42", "", {"damage=60"}, 0},
      {"built-in, the crate destroyed by its first hit", "", {"damage=100"}, 0},
      {"built-in, no splitting", "", {"splitting=0"}, 0},
      {"storm", std::string(WPL_SOURCE_DIR) + "/examples/storm.json", {}, 40},
      // Long enough at the entity cap for the ledger to drop the beams gone from its list.
      {"storm at its cap", std::string(WPL_SOURCE_DIR) + "/examples/storm.json", {"splitting=4"}, 50},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::Options options = OptionsFor(c);
    options.run.events_path = dir_.File("events.jsonl");
    options.run.html_path = dir_.File("report.html");
    const SandboxResult run = RunInProcess(options);
    ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
    const std::vector<Json> log = Lines(ReadFileBytes(options.run.events_path));
    const Json page = ReportData(ReadFileBytes(options.run.html_path))["runs"][0];

    // The log's shots in firing order, numbered from 1 as the summary and the page number them;
    // each beam's shot through the beams it split from.
    const Json& scene_shots = log.front()["shots"];
    std::set<int> indices;
    for (std::size_t i = 0; i < scene_shots.size(); ++i) {
      EXPECT_EQ(scene_shots[i]["shot"], i + 1);
      if (i > 0) {
        EXPECT_LE(scene_shots[i - 1]["frame"], scene_shots[i]["frame"]);
      }
      indices.insert(scene_shots[i]["index"].get<int>());
    }
    EXPECT_EQ(indices.size(), scene_shots.size());
    std::map<std::uint32_t, int> shot_of;
    std::map<std::uint32_t, std::vector<Json>> reflections;
    long long most = 0;
    for (const Json& e : log) {
      if (e["event"] == "created")
        shot_of[e["entity"]] = e.contains("shot") ? e["shot"].get<int>() : shot_of[e["parent"]];
      if (e["event"] != "reflection") continue;
      std::vector<Json>& beam = reflections[e["beam"]];
      // Each bounce once, counting on from the beam's last (a split beam's from its parent's).
      if (!beam.empty()) {
        EXPECT_EQ(e["bounces"], beam.back()["bounces"].get<long long>() + 1) << e;
      }
      most = std::max(most, e["bounces"].get<long long>());
      beam.push_back(e);
    }
    std::size_t told = 0;
    for (const auto& [id, list] : reflections) told += list.size();
    EXPECT_EQ(static_cast<long long>(told), SummaryFigure(run.out, "reflections"));
    EXPECT_EQ(most, SummaryFigure(run.out, "bounces"));

    // Each beam that exploded: its shot, and its bounces at the end are those of its last bounce.
    const Json& beams = page["beams"];
    ASSERT_GT(beams.size(), 0u);
    for (std::size_t i = 0; i + 2 < beams.size(); i += 3) {
      const std::uint32_t id = beams[i];
      SCOPED_TRACE("beam " + std::to_string(id));
      EXPECT_EQ(beams[i + 1], shot_of[id]);
      const auto found = reflections.find(id);
      if (found != reflections.end()) {
        EXPECT_EQ(beams[i + 2], found->second.back()["bounces"]);
      }
    }

    // Where it bounced: the beam stands one normal off the point at the end of that frame.
    std::map<int, const Json*> frames;
    for (const Json& f : page["frames"]) frames[f["f"]] = &f;
    // Every line of the log carries its frame's time on the page's clock, the same double.
    for (const Json& e : log) {
      const auto kept = frames.find(e["frame"].get<int>());
      if (kept != frames.end()) {
        EXPECT_EQ(e["time"], (*kept->second)["t"]) << e;
      }
    }
    std::map<int, std::map<std::uint32_t, std::size_t>> position_at;  // frame -> beam -> its place in "b"
    for (const auto& [number, frame] : frames) {
      const Json& b = (*frame)["b"];
      for (std::size_t k = 0; k + 3 < b.size(); k += 4) position_at[number][b[k].get<std::uint32_t>()] = k;
    }
    for (const auto& [id, list] : reflections) {
      for (const Json& e : list) {
        SCOPED_TRACE(e.dump());
        ASSERT_TRUE(e["point"].is_array());
        const int number = e["frame"];
        if (frames.count(number) == 0) continue;  // not kept
        const auto at = position_at[number].find(id);
        ASSERT_NE(at, position_at[number].end());
        const Json& b = (*frames[number])["b"];
        for (int axis = 0; axis < 3; ++axis) {
          const float p = e["point"][axis].get<float>() + e["normal"][axis].get<float>();
          EXPECT_LE(std::abs(std::llround(static_cast<double>(p) * 1000.0) -
                             b[at->second + 1 + axis].get<long long>()),
                    1)
              << "axis " << axis;
        }
      }
    }

    // The shots' hits and damage add up to each target's, and each kill is the summary's fate on
    // the same clock as the page's frames.
    const std::map<std::string, Taken> taken = DamageTaken(run.out);
    std::map<std::string, Taken> summed;
    std::map<std::string, int> kills;
    for (const Json& shot : page["shots"]) {
      for (const Json& t : shot["targets"]) {
        summed[t["name"]].hits += t["hits"].get<long long>();
        summed[t["name"]].damage += t["damage"].get<long long>();
      }
      for (const Json& kill : shot["kills"]) {
        const std::string name = kill["name"];
        SCOPED_TRACE("kill of " + name);
        ++kills[name];
        ASSERT_EQ(taken.count(name), 1u);
        EXPECT_EQ(kill["frame"], taken.at(name).destroyed_frame);
        EXPECT_NEAR(kill["time_s"].get<double>(), taken.at(name).destroyed_s, 0.0005);
        const auto frame = frames.find(kill["frame"].get<int>());
        ASSERT_NE(frame, frames.end());
        EXPECT_NEAR((*frame->second)["t"].get<double>(), taken.at(name).destroyed_s, 0.0005);
      }
    }
    for (const auto& [name, t] : taken) {
      SCOPED_TRACE(name);
      EXPECT_EQ(summed[name].hits, t.hits);
      EXPECT_EQ(summed[name].damage, t.damage);
      EXPECT_EQ(kills[name], t.destroyed_frame >= 0 ? 1 : 0);
    }
  }
}

// Unwatched, the beams gone in a frame are taken off at its end; watched, each as it goes. The
// summary (its shots table, bounces and the rest) must not tell the two apart.
TEST_F(ShotLedgerRunTest, TheSummaryIsTheSameWhetherReflectionsAreWatchedOrNot) {
  const RunCase cases[] = {
      {"built-in", "", {}, 0},
      // Each shot's one beam spends its bounces and explodes: they are known only as it goes.
      {"built-in, no splitting", "", {"splitting=0"}, 0},
      {"storm at its cap", std::string(WPL_SOURCE_DIR) + "/examples/storm.json", {"splitting=4"}, 50},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::Options options = OptionsFor(c);
    const SandboxResult unwatched = RunInProcess(options);
    ASSERT_EQ(unwatched.code, sandbox::kExitOk) << unwatched.err;
    options.run.events_path = dir_.File("events.jsonl");
    const SandboxResult watched = RunInProcess(options);
    ASSERT_EQ(watched.code, sandbox::kExitOk) << watched.err;

    // The watched run's summary names its event log; nothing else may differ.
    std::istringstream lines(watched.out);
    std::string without_log;
    for (std::string line; std::getline(lines, line);) {
      if (line.find(options.run.events_path) == std::string::npos) without_log += line + "\n";
    }
    EXPECT_EQ(unwatched.out, without_log);
    EXPECT_GT(SummaryFigure(unwatched.out, "bounces"), 0);
  }
}

class ShotLedgerTest : public HostTest {};

TEST_F(ShotLedgerTest, ShotsAreNumberedInFiringOrderWhateverTheScenesOrder) {
  sandbox::Scene scene;
  for (const int frame : {9, 0, 4, 0}) {
    sandbox::Shot shot;
    shot.frame = frame;
    scene.shots.push_back(shot);
  }
  const sandbox::SceneEntities entities;
  sandbox::ShotLedger ledger(scene, entities);
  ledger.Start(0);
  for (const int shot : {1, 3, 2, 0}) ledger.ShotFired(scene.shots[shot].frame, shot, nullptr);
  const sandbox::ShotTable table = ledger.Table();
  ASSERT_EQ(table.shots.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(table.shots[i].number, static_cast<int>(i) + 1);
    EXPECT_FALSE(table.shots[i].made_beam);
    EXPECT_EQ(table.shots[i].beams, 0);
  }
}

// A beam split off and gone within one frame, before any update of its own, is counted with the
// bounces it was split with, watched or not: its count is read as it goes and never after, as
// its data block is the engine's again.
TEST_F(ShotLedgerTest, ABeamMadeAndGoneInOneFrameIsCountedWithItsParentsBounces) {
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "unwatched");
    const sandbox::Scene scene;
    const sandbox::SceneEntities entities;
    sandbox::ShotLedger ledger(scene, entities);
    ledger.WatchReflections(watched);
    ledger.Start(0);
    // Data blocks of a beam's size and more, the deflections left set through the ledger's door.
    alignas(16) unsigned char parent_block[4096] = {};
    alignas(16) unsigned char child_block[4096] = {};
    const auto left = [](unsigned char* block) {
      return const_cast<std::int32_t*>(sandbox::DeflectionsCount(block));
    };
    const std::uint32_t parent = host::NextEntityId(), child = parent + 1;
    const auto tell = [&](host::EventKind kind, std::uint32_t id, void* data, std::uint32_t source,
                          int frame) {
      host::WorldEvent world{};
      world.kind = kind;
      world.entity_id = id;
      world.data = data;
      world.source_id = source;
      ledger.Event(sandbox::RunEvent{frame, -1, frame > 0, world});
    };

    *left(parent_block) = 5;
    tell(host::EventKind::EntityCreated, parent, parent_block, 0, 0);
    ledger.FrameEnds(0);
    // Frame 1: the parent reflects twice, splits, and the split beam goes at once.
    *left(parent_block) = 3;
    *left(child_block) = 3;
    tell(host::EventKind::EntityCreated, child, child_block, parent, 1);
    tell(host::EventKind::EntityDestroyed, child, child_block, 0, 1);
    *left(child_block) = -1000;  // the block reused
    ledger.FrameEnds(1);
    ledger.FrameEnds(2);

    EXPECT_EQ(ledger.ShotOf(child), 0) << "not live";
    EXPECT_EQ(ledger.BouncesOf(parent), 2u);
    EXPECT_EQ(ledger.Table().most_bounces, 2u);
  }
}

}  // namespace
}  // namespace wpl::testing
