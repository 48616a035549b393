#pragma once
// A sweep's runs on worker processes (the sandbox started with --worker), as many at once as
// asked. A worker that crashes, answers with no reply or takes longer than the time limit costs
// its run only: it is ended, and a new one takes the runs after it, as after a run that failed.
// No worker outlives the call.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "studies/worker_records.h"

namespace sandbox {

// How long a run may take before it is ended, unless asked otherwise.
inline constexpr std::chrono::seconds kRunTimeLimit{300};

struct PoolSettings {
  std::string program;  // the sandbox
  std::size_t workers = 1;
  std::chrono::milliseconds time_limit{kRunTimeLimit};  // of each run
  std::string folder;                                   // the workers' stderr files, private to the sweep
  // Once true, runs going are ended (as at the time limit) and no run is started any more.
  const std::atomic<bool>* cancel = nullptr;
};

struct PooledRun {
  std::vector<std::string> args;  // the run's arguments, without the program's name
  RunReply reply;                 // code -1 until it ran, or when its worker was lost
  bool over_time = false;         // ended at the time limit
};

// Runs each in a worker; done after each run, one call at a time, with the number done. Once
// Platform_Interrupted, no run is started any more.
void RunOnWorkers(const PoolSettings& settings, std::vector<PooledRun>& runs,
                  const std::function<void(std::size_t done)>& done);

}  // namespace sandbox
