#pragma once
// Seeds and sweeps: every run on a worker process of the sandbox (the engine is one per process,
// and each run starts from a fresh one), as many at once as asked, with a progress bar, ending in
// a table per variant. Ctrl-C and SIGTERM end the workers and remove the sweep's folder.

#include <ostream>
#include <string>
#include <vector>

#include "run/diagnostics.h"
#include "run/outcome.h"
#include "run/run_request.h"
#include "studies/run_pool.h"
#include "studies/worker_records.h"

namespace sandbox {

// What a sweep is asked for beside the run it varies.
struct SweepRequest {
  std::string seeds;                                         // "1..20", "3,5,9"
  std::vector<std::string> sweeps;                           // "key=v1,v2,..."
  int jobs = 0;                                              // runs at once; 0: one per core
  int time_limit = static_cast<int>(kRunTimeLimit.count());  // seconds a run may take before it is ended
  std::string table_format = "csv";                          // "csv" or "json"
  std::string table_path;
  std::string rank;        // the figure that ranks variants of equal pass rate: "FIGURE" or "FIGURE:low"
  std::string shard;       // "K/N": run only the K-th of N parts of the runs; empty: all
  std::string shard_path;  // where that part's runs are written, instead of the table
  std::vector<std::string> merge_parts;  // parts to join into the table, instead of any run
};

// run is the sweep's run as given, each variant and seed a run of it; program is the sandbox to
// start the workers from, command_line what they are asked. With run.html_path, the sweep's page
// (sweep_page.h) is written there after the table. Interrupted, it returns Failed with
// no message once its workers and folder are gone (Platform_Interrupted tells).
Outcome Sweep(const RunRequest& run, const SweepRequest& sweep, const std::string& program,
              const CommandLineOf& command_line, std::ostream& out, Diagnostics& diagnostics);

// The table of the parts in sweep.merge_parts, as the sweep they are parts of would have written
// it; parts that are not every part of one sweep once are refused (BadInput).
// With page_path, the sweep's page too.
Outcome MergeSweep(const SweepRequest& sweep, const std::string& page_path, std::ostream& out,
                   Diagnostics& diagnostics);

}  // namespace sandbox
