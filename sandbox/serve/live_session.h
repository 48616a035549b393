#pragma once
// What the live page asks, answered as HTTP statuses and JSON: the parameters and the scene's
// seed and frames, a run with the page's values (a refused one changes nothing), its report page
// (beside the pinned run's, once one is pinned), runs over 20 seeds, and the module file saved with
// the last run's values or read again. The pin is the session's: a page loaded anew is told it,
// with A's figures. Each run is made on the module file as it stood then: as read at start, or as
// the last save or revert left it, which each run's answer and a pinned page's labels say.
// Safe to call from many threads at once.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "formats/scene.h"
#include "serve/live_pages.h"
#include "serve/live_runs.h"

namespace sandbox {

struct LiveAnswer {
  int status = 200;
  nlohmann::json body;
};

class LiveSession {
 public:
  explicit LiveSession(LiveRuns& runs);

  // Reads the module file's parameters: 0, or the exit code of the listing that failed with its
  // diagnostics in error.
  int Load(std::string& error);

  LiveAnswer State();
  // body: {"settings": ["key=value", ...], "seed": N or null, "frames": N or null}
  LiveAnswer Run(const std::string& body);
  LiveAnswer Seeds(const std::string& body);
  LiveAnswer Save();
  LiveAnswer Revert();
  // body: {"id": N}: run N's page is kept as A, and every other run's page shows A beside it on
  // one timeline, until Unpin.
  LiveAnswer Pin(const std::string& body);
  LiveAnswer Unpin();
  // The report page of a recent run, by its id; with a run pinned, A's and this one's.
  LivePages::Served Page(std::uint64_t id) { return pages_.Page(id); }
  // That page's data, the JSON its data element holds.
  LivePages::Served Data(std::uint64_t id) { return pages_.Data(id); }

  static constexpr std::uint32_t kSeedRuns = 20;

 private:
  LiveAnswer StateLocked() const;
  // The file the runs are made on now, from a save or a revert after the last run.
  void NewBaselineLocked(const char* how);

  struct Pinned {
    std::uint64_t id = 0;
    nlohmann::json figures;
    std::string baseline;
  };

  LiveRuns& runs_;
  std::uint32_t scene_seed_ = kSceneSeed;
  int scene_frames_ = kSceneFrames;
  std::mutex mutex_;  // guards what follows
  nlohmann::json params_ = nlohmann::json::array();
  std::vector<std::string> accepted_;  // the settings of the last run that was done
  std::uint64_t next_id_ = 1;
  std::string baseline_;                    // "file as read at start"; empty without -m
  std::map<std::uint64_t, Pinned> recent_;  // the latest runs' figures, as the pages kept
  std::optional<Pinned> pinned_;
  LivePages pages_;
};

}  // namespace sandbox
