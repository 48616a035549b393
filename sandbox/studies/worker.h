#pragma once
// A sweep's worker: one process that runs the sweep's runs one after another as their argument
// vectors come, each a run of its own from a fresh engine, and answers each with the run's exit
// code, stdout and stderr (the bytes a process of its own for that run would have written) and
// what its caller reads of its result. It ends at once when its requests end in the middle of a
// run: whoever sent them is gone.

#include <functional>
#include <string>
#include <vector>

#include "studies/worker_records.h"

namespace sandbox {

// One run from its arguments (without the program's name), answered in reply.
using RunArguments = std::function<void(const std::vector<std::string>& args, RunReply& reply)>;

// Serves requests until they end (or bytes come that are no request): 0; 1 when a reply could
// not be written (the sweep is gone).
int ServeRuns(long long requests, long long replies, const RunArguments& run);

}  // namespace sandbox
