#include "serve/live_session.h"

#include <sstream>
#include <thread>

#include "formats/builtin.h"
#include "formats/file_bytes.h"
#include "formats/scene.h"
#include "report/report_joined.h"
#include "serve/param_list.h"

namespace sandbox {
namespace {

constexpr std::size_t kPagesKept = 8;  // the page shows the newest; a few more for a slow reader

// The page's values, or why they cannot be read.
std::optional<std::string> ReadLive(const std::string& body, LiveSettings& live) {
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "the request is no JSON object";
  if (j.contains("settings")) {
    if (!j["settings"].is_array()) return "settings: expected a list of \"key=value\" texts";
    for (const nlohmann::json& setting : j["settings"]) {
      if (!setting.is_string()) return "settings: expected a list of \"key=value\" texts";
      live.settings.push_back(setting.get<std::string>());
    }
  }
  if (j.contains("seed") && !j["seed"].is_null()) {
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
  const nlohmann::json figures = nlohmann::json::parse(reply.out, nullptr, false);
  j["figures"] = reply.status == LiveStatus::kDone && figures.is_object() ? figures : nlohmann::json(nullptr);
  if (reply.status == LiveStatus::kOverTime) {
    std::ostringstream seconds;
    seconds << limit.count() / 1000.0;
    j["diagnostics"].push_back("the run took longer than " + seconds.str() + " s and was ended");
  } else if (reply.status == LiveStatus::kFailed && reply.code == -1) {
    j["diagnostics"].push_back("the run ended without an exit code (it crashed or was killed)");
  }
  return j;
}

}  // namespace

LiveSession::LiveSession(LiveRuns& runs) : runs_(runs) {
  const Options& base = runs_.Base();
  std::string text = kBuiltinScene;
  std::string error;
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
}

int LiveSession::Load(std::string& error) {
  const LiveReply listing = runs_.Listing();
  const LiveReply descriptions = runs_.Descriptions();
  for (const LiveReply* reply : {&listing, &descriptions}) {
    if (reply->status != LiveStatus::kDone) {
      error = reply->err.empty() ? "the class's parameters cannot be listed\n" : reply->err;
      return reply->code > 0 ? reply->code : 1;
    }
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  params_ = ParamList(listing.out, descriptions.out);
  return 0;
}

LiveAnswer LiveSession::StateLocked() const {
  const Options& base = runs_.Base();
  return {200,
          {{"params", params_},
           {"settings", accepted_},
           {"seed", scene_seed_},
           {"frames", scene_frames_},
           {"module", base.module_path.empty() ? "(built-in or the scene's)" : base.module_path},
           {"scene", base.scene_path.empty() ? "(built-in)" : base.scene_path},
           {"can_save", !base.module_path.empty()},
           {"time_limit_s", runs_.TimeLimit().count() / 1000.0},
           {"seed_runs", kSeedRuns}}};
}

LiveAnswer LiveSession::State() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return StateLocked();
}

LiveAnswer LiveSession::Run(const std::string& body) {
  LiveSettings live;
  if (const std::optional<std::string> error = ReadLive(body, live)) return {400, {{"error", *error}}};
  const LiveReply reply = runs_.Run(live);
  nlohmann::json j = ReplyJson(reply, runs_.TimeLimit());
  const std::lock_guard<std::mutex> lock(mutex_);
  if (reply.status == LiveStatus::kDone) {
    accepted_ = live.settings;
    const std::uint64_t id = next_id_++;
    pages_[id] = reply.page;
    while (pages_.size() > kPagesKept) pages_.erase(pages_.begin());
    j["id"] = id;
  }
  j["settings"] = accepted_;  // what a save writes, whichever run the page shows
  return {reply.status == LiveStatus::kRefused ? 422 : 200, j};
}

LiveAnswer LiveSession::Seeds(const std::string& body) {
  LiveSettings live;
  if (const std::optional<std::string> error = ReadLive(body, live)) return {400, {{"error", *error}}};
  const std::uint32_t first = live.seed.value_or(scene_seed_);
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
    settings = accepted_;
  }
  const LiveReply reply = runs_.SaveModule(settings);
  if (reply.status != LiveStatus::kDone) {
    return {reply.status == LiveStatus::kRefused ? 422 : 500,
            {{"saved", false}, {"diagnostics", Lines(reply.err)}}};
  }
  // "module file saved to F; the old file is backed up as F.<time>"
  constexpr std::string_view kBackedUp = "backed up as ";
  const std::size_t at = reply.out.find(kBackedUp);
  std::string backup = at == std::string::npos ? "" : reply.out.substr(at + kBackedUp.size());
  while (!backup.empty() && (backup.back() == '\n' || backup.back() == '\r')) backup.pop_back();
  std::string error;
  if (Load(error) != 0) return {500, {{"saved", true}, {"backup", backup}, {"diagnostics", Lines(error)}}};
  const std::lock_guard<std::mutex> lock(mutex_);
  // The file holds them now; those of a run that was done during the save are kept.
  if (accepted_ == settings) accepted_.clear();
  LiveAnswer answer = StateLocked();
  answer.body["saved"] = true;
  answer.body["backup"] = backup;
  answer.body["message"] = Lines(reply.out);
  return answer;
}

LiveAnswer LiveSession::Revert() {
  std::string error;
  if (Load(error) != 0) return {500, {{"diagnostics", Lines(error)}}};
  const std::lock_guard<std::mutex> lock(mutex_);
  accepted_.clear();
  return StateLocked();
}

LiveAnswer LiveSession::Pin(const std::string& body) {
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("id") || !j["id"].is_number_unsigned())
    return {400, {{"error", "id: expected the number of a run"}}};
  const std::uint64_t id = j["id"].get<std::uint64_t>();
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto page = pages_.find(id);
  if (page == pages_.end()) return {404, {{"error", "no such run"}}};
  std::string data = ReportPageData(page->second);
  if (data.empty()) return {500, {{"error", "the run's page holds no data"}}};
  pinned_ = Pinned{id, std::move(data)};
  return {200, {{"pinned", id}}};
}

LiveAnswer LiveSession::Unpin() {
  const std::lock_guard<std::mutex> lock(mutex_);
  pinned_.reset();
  return {200, {{"pinned", nullptr}}};
}

std::optional<std::string> LiveSession::Page(std::uint64_t id) {
  std::string page;
  std::optional<Pinned> pinned;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = pages_.find(id);
    if (found == pages_.end()) return std::nullopt;
    page = found->second;
    if (pinned_ && pinned_->id != id) pinned = pinned_;
  }
  if (!pinned) return page;
  // Joined outside the lock: a long run's pages take a moment to read.
  const auto side = [](const char* name, std::uint64_t run) {
    return std::string(name) + " (run " + std::to_string(run) + "): ";
  };
  std::string joined;
  std::string error;
  if (!JoinReportPages({{pinned->data, side("A", pinned->id)}, {ReportPageData(page), side("B", id)}}, joined,
                       error))
    return page;  // this run alone rather than nothing
  return joined;
}

std::optional<std::string> LiveSession::Data(std::uint64_t id) {
  const std::optional<std::string> page = Page(id);
  if (!page) return std::nullopt;
  std::string data = ReportPageData(*page);
  if (data.empty()) return std::nullopt;
  return data;
}

}  // namespace sandbox
