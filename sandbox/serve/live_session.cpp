/*
 * Turns the page's JSON requests into runs and file commands and keeps what the page shows between
 * them: the parameters, the accepted settings, the baseline label, recent runs and the pin. Load
 * fills the parameters and is called again by Save and Revert. Workers run without mutex_ held, so
 * State can answer meanwhile; results are then stored under the lock. Methods ending in Locked
 * expect the caller to hold it. pages_ has its own lock, taken inside mutex_ where both are held.
 */
#include "serve/live_session.h"

#include <sstream>
#include <thread>

#include "formats/builtin.h"
#include "formats/file_bytes.h"
#include "formats/scene.h"
#include "run/goal_verdicts.h"
#include "run/run_figures.h"
#include "serve/param_list.h"

namespace sandbox {
namespace {

// The page's values, or why they cannot be read.
std::optional<std::string> ReadLive(const std::string& body, LiveSettings& live) {
  // With exceptions off, bad JSON gives a discarded value. On an error live may be partly filled,
  // so callers answer 400 without using it.
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "the request is no JSON object";
  if (j.contains("settings")) {
    if (!j["settings"].is_array()) return "settings: expected a list of \"key=value\" texts";
    for (const nlohmann::json& setting : j["settings"]) {
      if (!setting.is_string()) return "settings: expected a list of \"key=value\" texts";
      // A worker's argument ends at a NUL: "damage=5<NUL>junk" would run as damage=5.
      if (setting.get_ref<const std::string&>().find('\0') != std::string::npos)
        return "--set:" + std::to_string(live.settings.size() + 1) +
               ": malformed setting, contains a NUL byte";
      live.settings.push_back(setting.get<std::string>());
    }
  }
  if (j.contains("seed") && !j["seed"].is_null()) {
    // Compared in 64 bits before narrowing, as 4294967296 would otherwise become seed 0; -1 and
    // 5.0 are not unsigned integers and are refused too.
    if (!j["seed"].is_number_unsigned() || j["seed"].get<std::uint64_t>() > UINT32_MAX)
      return "seed: expected a whole number from 0 to 4294967295";
    live.seed = j["seed"].get<std::uint32_t>();
  }
  if (j.contains("frames") && !j["frames"].is_null()) {
    if (!j["frames"].is_number_integer() || j["frames"].get<std::int64_t>() < INT32_MIN ||
        j["frames"].get<std::int64_t>() > INT32_MAX)
      return "frames: expected a whole number";
    live.frames = j["frames"].get<int>();  // its range is the command line's to judge
  }
  return std::nullopt;
}

const char* StatusName(LiveStatus status) {
  switch (status) {
    case LiveStatus::kDone:
      return "done";
    case LiveStatus::kRefused:
      return "refused";
    case LiveStatus::kOverTime:
      return "over_time";
    case LiveStatus::kCancelled:
      return "cancelled";
    default:
      return "failed";
  }
}

nlohmann::json Lines(const std::string& text) {
  nlohmann::json lines = nlohmann::json::array();
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// What the page shows of a reply: its status, its diagnostics and its figures line.
nlohmann::json ReplyJson(const LiveReply& reply, std::chrono::milliseconds limit) {
  nlohmann::json j = {
      {"status", StatusName(reply.status)}, {"code", reply.code}, {"diagnostics", Lines(reply.err)}};
  j["figures"] = nullptr;
  if (reply.status == LiveStatus::kDone && reply.figures) {
    j["figures"] = FiguresJson(*reply.figures);
    if (!reply.goals.empty()) j["figures"]["goals"] = GoalsJson(reply.goals);
  }
  if (reply.status == LiveStatus::kOverTime) {
    std::ostringstream seconds;
    // A limit of 1500 ms is written as 1.5.
    seconds << limit.count() / 1000.0;
    j["diagnostics"].push_back("the run took longer than " + seconds.str() + " s and was ended");
  } else if (reply.status == LiveStatus::kFailed && reply.code == -1) {
    j["diagnostics"].push_back("the run ended without an exit code (it crashed or was killed)");
  }
  return j;
}

}  // namespace

LiveSession::LiveSession(LiveRuns& runs) : runs_(runs) {
  const RunRequest& base = runs_.Base();
  std::string text = kBuiltinScene;
  std::string error;
  // Without a scene path the built-in text is parsed; a file that cannot be read skips the parse
  // and leaves the defaults.
  if (base.scene_path.empty() || ReadFileBytes(base.scene_path, text, error)) {
    try {
      const Scene scene = ParseScene(text, base.scene_path);
      scene_seed_ = scene.seed;
      scene_frames_ = scene.frames;
    } catch (const SceneError&) {
      // The runs tell what is wrong with it; the page starts from the defaults.
    }
  }
  if (base.seed) scene_seed_ = *base.seed;
  if (base.frames) scene_frames_ = *base.frames;
  if (!base.module_path.empty()) baseline_ = "file as read at start";
}

void LiveSession::NewBaselineLocked(const char* how) {
  if (runs_.Base().module_path.empty()) return;
  // Ids count up by one, so with next_id_ at 4 a save's label becomes "file as saved after run 3";
  // 0 means no run is done yet.
  const std::uint64_t last = next_id_ - 1;
  baseline_ = std::string("file as ") + how + (last == 0 ? "" : " after run " + std::to_string(last));
}

int LiveSession::Load(std::string& error) {
  // Waits for a worker, then locks mutex_ itself, so a caller must not hold it.
  const LiveReply listing = runs_.Listing();
  if (listing.status != LiveStatus::kDone) {
    error = listing.err.empty() ? "the class's parameters cannot be listed\n" : listing.err;
    // A crash's code -1 becomes 1, so a failure never returns 0, which means success.
    return listing.code > 0 ? listing.code : 1;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  params_ = ParamList(listing.params);
  return 0;
}

LiveAnswer LiveSession::StateLocked() const {
  const RunRequest& base = runs_.Base();
  return {200,
          {{"params", params_},
           {"settings", accepted_},
           {"seed", scene_seed_},
           {"frames", scene_frames_},
           {"module", base.module_path.empty() ? "(built-in or the scene's)" : base.module_path},
           {"scene", base.scene_path.empty() ? "(built-in)" : base.scene_path},
           {"can_save", !base.module_path.empty()},
           {"time_limit_s", runs_.TimeLimit().count() / 1000.0},
           {"seed_runs", kSeedRuns},
           {"baseline", baseline_},
           {"pinned", pinned_ ? nlohmann::json{{"id", pinned_->id},
                                               {"figures", pinned_->figures},
                                               {"baseline", pinned_->baseline}}
                              : nlohmann::json(nullptr)}}};
}

LiveAnswer LiveSession::State() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return StateLocked();
}

LiveAnswer LiveSession::Run(const std::string& body) {
  LiveSettings live;
  if (const std::optional<std::string> error = ReadLive(body, live)) return {400, {{"error", *error}}};
  std::string baseline;  // the file as the run reads it when it starts
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Copied before the run, because a save finishing meanwhile changes baseline_.
    baseline = baseline_;
  }
  // mutex_ is free here; held, it would keep a newer run from getting in to cancel this one.
  const LiveReply reply = runs_.Run(live);
  nlohmann::json j = ReplyJson(reply, runs_.TimeLimit());
  const std::lock_guard<std::mutex> lock(mutex_);
  if (reply.status == LiveStatus::kDone) {
    // Only a done run changes what a save writes; after a refused or cancelled one the earlier
    // settings stand.
    accepted_ = live.settings;
    const std::uint64_t id = next_id_++;
    pages_.Add(id, reply.page, baseline);
    // recent_ and pages_ drop runs in step: with 1 to 8 kept, adding run 9 removes run 1 from
    // both, so Pin finds a run in both or in neither.
    recent_[id] = Pinned{id, j["figures"], baseline};
    while (recent_.size() > LivePages::kKept) recent_.erase(recent_.begin());
    j["id"] = id;
    j["baseline"] = baseline;
  }
  j["settings"] = accepted_;  // what a save writes, whichever run the page shows
  // A failed, timed-out or cancelled run is still 200, with its status in the body.
  return {reply.status == LiveStatus::kRefused ? 422 : 200, j};
}

LiveAnswer LiveSession::Seeds(const std::string& body) {
  LiveSettings live;
  if (const std::optional<std::string> error = ReadLive(body, live)) return {400, {{"error", *error}}};
  const std::uint32_t first = live.seed.value_or(scene_seed_);
  // Subtracting keeps the test from wrapping, as first plus the count could. With 16 runs, say,
  // the highest start would be 4294967280, whose last seed is 4294967295.
  if (first > UINT32_MAX - (kSeedRuns - 1)) {
    return {400,
            {{"error", "seed: " + std::to_string(kSeedRuns) + " seeds from " + std::to_string(first) +
                           " pass " + std::to_string(UINT32_MAX) + ", the last seed"}}};
  }
  // hardware_concurrency may return 0 when it cannot tell.
  const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
  const std::vector<LiveReply> replies = runs_.Seeds(live, first, kSeedRuns, workers);
  nlohmann::json runs = nlohmann::json::array();
  for (const LiveReply& reply : replies) runs.push_back(ReplyJson(reply, runs_.TimeLimit()));
  return {200, {{"first_seed", first}, {"runs", runs}}};
}

LiveAnswer LiveSession::Save() {
  if (runs_.Base().module_path.empty())
    return {409, {{"error", "no module file to save: start the server with -m FILE"}}};
  std::vector<std::string> settings;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Copied so the save runs without the lock; the comparison after it shows whether a newer run
    // has changed the settings.
    settings = accepted_;
  }
  const LiveReply reply = runs_.SaveModule(settings);
  if (reply.status != LiveStatus::kDone) {
    return {reply.status == LiveStatus::kRefused ? 422 : 500,
            {{"saved", false}, {"diagnostics", Lines(reply.err)}}};
  }
  const std::string backup = reply.backup;
  std::string error;
  // The file is already written when the new listing fails, so the answer says saved and names the
  // backup beside the 500.
  if (Load(error) != 0) return {500, {{"saved", true}, {"backup", backup}, {"diagnostics", Lines(error)}}};
  const std::lock_guard<std::mutex> lock(mutex_);
  // The file holds them now; those of a run that was done during the save are kept.
  if (accepted_ == settings) accepted_.clear();
  NewBaselineLocked("saved");
  LiveAnswer answer = StateLocked();
  answer.body["saved"] = true;
  answer.body["backup"] = backup;
  answer.body["message"] = Lines(reply.out);
  return answer;
}

LiveAnswer LiveSession::Revert() {
  std::string error;
  // Listed first: if that fails, the accepted settings and the baseline stay as they were.
  if (Load(error) != 0) return {500, {{"diagnostics", Lines(error)}}};
  const std::lock_guard<std::mutex> lock(mutex_);
  accepted_.clear();
  NewBaselineLocked("read again");
  return StateLocked();
}

LiveAnswer LiveSession::Pin(const std::string& body) {
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  // Unparsable text gives a discarded value, which is no object, so it ends here as well.
  if (!j.is_object() || !j.contains("id") || !j["id"].is_number_unsigned())
    return {400, {{"error", "id: expected the number of a run"}}};
  const std::uint64_t id = j["id"].get<std::uint64_t>();
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = recent_.find(id);
  // LivePages::Pin changes nothing on 404 or 500, and pinned_ is set only after 200, so a failed
  // pin leaves the earlier one in place on both sides.
  switch (found == recent_.end() ? 404 : pages_.Pin(id)) {
    case 404:
      return {404, {{"error", "no such run"}}};
    case 500:
      return {500, {{"error", "the run's page holds no data"}}};
    default:
      // A copy, so the pinned figures remain once recent_ drops the run.
      pinned_ = found->second;
      return {200, {{"pinned", id}}};
  }
}

LiveAnswer LiveSession::Unpin() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Both are cleared under one lock, so State never shows a pin that pages_ has let go.
  pages_.Unpin();
  pinned_.reset();
  return {200, {{"pinned", nullptr}}};
}

}  // namespace sandbox
