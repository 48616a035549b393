#pragma once
// The live page's runs, each in a worker process of the run pool (the engine is one per process):
// the scene with the page's settings, seed and frames and its report page, the module file's
// parameters and save, and runs over many seeds. A newer run ends the one still going; whatever a
// run does (a crash, a leak, a refusal, no end), the caller gets its reply.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "formats/describe.h"
#include "records/goal_verdict.h"
#include "run/run_figures.h"
#include "run/run_request.h"
#include "studies/worker_records.h"

namespace sandbox {

// What the page asks of a run on top of the options the server was started with.
struct LiveSettings {
  std::vector<std::string> settings;  // "key=value", read as --set reads them
  std::optional<std::uint32_t> seed;
  std::optional<int> frames;
};

enum class LiveStatus {
  kDone,       // done, its goals judged (exit code 0 or 3)
  kRefused,    // bad input (exit code 2): nothing was run
  kFailed,     // failed or crashed
  kOverTime,   // ended at the time limit
  kCancelled,  // ended for a newer run
};

struct LiveReply {
  LiveStatus status = LiveStatus::kFailed;
  int code = -1;
  std::string out;                    // the figures line, or a command's listing
  std::string err;                    // the diagnostics, as the command line writes them
  std::optional<RunFigures> figures;  // a run's
  std::vector<GoalVerdict> goals;     // a run's
  std::vector<ParamFacts> params;     // the listing's
  std::string backup;                 // a save's
  std::string page;                   // the report page of a run
};

class LiveRuns {
 public:
  // base: the run the server was started for; program: the sandbox, started as the workers, each
  // asked for a run by its command_line; folder: private to this server.
  LiveRuns(RunRequest base, CommandLineOf command_line, std::string program, std::string folder,
           std::chrono::milliseconds time_limit);

  LiveReply Run(const LiveSettings& live);
  // The run once per seed from first on, without report pages, on up to workers processes.
  std::vector<LiveReply> Seeds(const LiveSettings& live, std::uint32_t first, std::uint32_t count,
                               std::size_t workers);
  // The class's listing of the module file (--print-params), with each parameter's kind, unit and
  // range.
  LiveReply Listing();
  // The module file saved with the settings through --save-module, backed up as it does.
  LiveReply SaveModule(const std::vector<std::string>& settings);

  const RunRequest& Base() const { return base_; }
  std::chrono::milliseconds TimeLimit() const { return time_limit_; }

 private:
  // The runs one pool call at a time; a run that may be cancelled ends the one before it. The
  // module file's listing and save go on beside a run, one at a time among themselves.
  std::vector<LiveReply> OnPool(std::vector<std::vector<std::string>> args, std::size_t workers,
                                bool cancels);
  RunRequest RunOf(const LiveSettings& live) const;
  RunRequest ModuleCommand() const;  // plug-in, scene and module file

  const RunRequest base_;
  const CommandLineOf command_line_;
  const std::string program_;
  const std::string folder_;
  const std::chrono::milliseconds time_limit_;
  std::mutex going_mutex_;
  std::shared_ptr<std::atomic<bool>> going_;  // the cancel of the run going, or the last one
  std::mutex pool_mutex_;                     // the runs'
  std::mutex module_mutex_;                   // the module file's commands'
  std::atomic<std::uint64_t> pages_{0};       // names each run's page apart
};

}  // namespace sandbox
