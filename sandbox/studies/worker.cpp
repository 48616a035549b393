#include "studies/worker.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "os/process.h"
#include "studies/worker_records.h"

namespace sandbox {
namespace {

// Exit code of a worker whose requests ended in the middle of a run: its sweep is gone.
constexpr int kOrphaned = 1;

// The requests, read on a thread of their own so that their end is seen at once, in a run too:
// the sweep or server that wrote them is gone (closed, crashed or killed), and the run with it.
struct Requests {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::vector<std::string>> next;
  bool ended = false;
  bool running = false;

  void Read(long long pipe) {
    RecordReader reader(pipe);
    for (std::vector<std::string> args; reader.Request(args);) {
      std::unique_lock<std::mutex> lock(mutex);
      next = std::move(args);
      changed.notify_all();
      changed.wait(lock, [this] { return !next; });
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (running) std::_Exit(kOrphaned);  // nothing would take its reply
    ended = true;
    changed.notify_all();
  }

  // The next request, or none once they ended.
  std::optional<std::vector<std::string>> Take() {
    std::unique_lock<std::mutex> lock(mutex);
    running = false;
    changed.wait(lock, [this] { return next || ended; });
    std::optional<std::vector<std::string>> taken = std::move(next);
    next.reset();
    running = taken.has_value();
    changed.notify_all();
    return taken;
  }
};

}  // namespace

int ServeRuns(long long requests, long long replies, const RunArguments& run) {
  // Shared with the reading thread, which is left to itself when the replies cannot be written.
  const auto shared = std::make_shared<Requests>();
  std::thread reading([shared, requests] { shared->Read(requests); });
  while (const std::optional<std::vector<std::string>> args = shared->Take()) {
    std::ostringstream out;
    std::ostringstream err;
    RunReply reply;
    reply.code = run(*args, out, err);
    reply.out = out.str();
    reply.err = err.str();
    const std::string record = ReplyRecord(reply);
    if (Platform_WritePipe(replies, record.data(), record.size()) == 0) {
      reading.detach();
      return 1;
    }
  }
  reading.join();
  return 0;
}

}  // namespace sandbox
