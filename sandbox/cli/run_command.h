#pragma once
// The command line's side of a run and of the studies made of runs: the options as a request,
// the outputs on out, the diagnostics on err, the outcome as the exit code.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run/run_request.h"
#include "run/run_result.h"
#include "studies/exit_codes.h"

namespace sandbox {

// argv0 locates the default plug-in.
RunRequest RequestOf(const Options& options, const char* argv0);
// What a run has for stdout: a command's listing, then the summary, or with figures the run's
// figures line in its place.
void WriteRunOutput(std::ostream& out, const RunResult& result, bool figures);

// One run. out takes the summary and listings, err the diagnostics; kept, when given, the result.
int RunSandbox(const Options& options, std::ostream& out, std::ostream& err, const char* argv0 = nullptr,
               RunResult* kept = nullptr);
// The run with its module (A) and with options.compare_module (B), side by side; with seeds, both
// over each seed. Exit code 3 when a goal of B failed; A's are shown, and alone exit 0.
int RunCompare(const Options& options, std::ostream& out, std::ostream& err, const char* argv0 = nullptr);
// The run again on every change; the last run's exit code once Ctrl-C ends the watch.
int RunWatch(const Options& options, std::ostream& out, std::ostream& err, const char* argv0 = nullptr);
// Seeds and sweeps; program is the sandbox to start the workers from. Interrupted by Ctrl-C or
// SIGTERM, the program ends as interrupted once the sweep has cleaned up.
int RunSweep(const Options& options, const std::string& program, std::ostream& out, std::ostream& err);
// --merge: the table of a sweep's parts.
int RunMerge(const Options& options, std::ostream& out, std::ostream& err);

// The command line's reader, as ParseCommandLine.
using ParseArguments = std::function<std::optional<int>(
    const std::vector<std::string>& args, Options& options, std::ostream& out, std::ostream& err)>;
// A sweep's worker on stdin and stdout: each argument vector read as a command line and run as
// RunSandbox runs it, answered with what it wrote and what its caller reads of its result. The plug-ins it
// loaded stay loaded until it ends, so a run loads none twice.
int RunWorker(const ParseArguments& parse, const char* argv0 = nullptr);

}  // namespace sandbox
