#include "studies/worker.h"

#include "os/process.h"
#include "studies/worker_records.h"

namespace sandbox {

int ServeRuns(long long requests, long long replies, const RunArguments& run) {
  RecordReader reader(requests);
  for (std::vector<std::string> args; reader.Request(args);) {
    RunReply reply;
    run(args, reply);
    const std::string record = ReplyRecord(reply);
    if (Platform_WritePipe(replies, record.data(), record.size()) == 0) return 1;
  }
  return 0;
}

}  // namespace sandbox
