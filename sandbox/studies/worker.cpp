#include "studies/worker.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "os/process.h"
#include "studies/worker_records.h"

namespace sandbox {
namespace {

// Exit code of a worker whose requests ended in the middle of a run (its sweep is gone), or
// that ended a run past its time limit itself (its sweep did not).
constexpr int kEndedItself = 1;

using Clock = std::chrono::steady_clock;

// How long past a run's limit a worker waits for its sweep to end the run first.
Clock::duration Grace(std::chrono::milliseconds limit) {
  return std::chrono::seconds(2) + limit / 10;
}

// The requests, read on a thread of their own so that their end is seen at once, in a run too:
// the sweep or server that wrote them is gone (closed, crashed or killed), and the run with it.
struct Requests {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::vector<std::string>> next;
  std::chrono::milliseconds next_limit{0};
  bool ended = false;
  bool running = false;
  std::uint64_t runs = 0;  // tells one run from the next
  Clock::time_point deadline;

  void Read(long long pipe) {
    RecordReader reader(pipe);
    long long limit = 0;
    for (std::vector<std::string> args; reader.Request(limit, args);) {
      std::unique_lock<std::mutex> lock(mutex);
      next = std::move(args);
      next_limit = std::chrono::milliseconds(limit);
      changed.notify_all();
      changed.wait(lock, [this] { return !next; });
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (running) std::_Exit(kEndedItself);  // nothing would take its reply
    ended = true;
    changed.notify_all();
  }

  // The next request, or none once they ended.
  std::optional<std::vector<std::string>> Take() {
    std::unique_lock<std::mutex> lock(mutex);
    running = false;
    changed.notify_all();
    changed.wait(lock, [this] { return next || ended; });
    std::optional<std::vector<std::string>> taken = std::move(next);
    next.reset();
    running = taken.has_value();
    ++runs;
    deadline = Clock::now() + next_limit + Grace(next_limit);
    changed.notify_all();
    return taken;
  }

  // Ends this process when a run goes on past its time limit and the grace after it: a sweep
  // that is stuck, or stopped, does not end it.
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!ended) {
      if (!running) {
        changed.wait(lock);
        continue;
      }
      const std::uint64_t run = runs;
      if (changed.wait_until(lock, deadline, [&] { return ended || !running || runs != run; })) continue;
      std::fprintf(stderr,
                   "laser-sandbox: the worker ended its run, which took longer than its time limit\n");
      std::fflush(stderr);
      std::_Exit(kEndedItself);
    }
  }
};

}  // namespace

int ServeRuns(long long requests, long long replies, const RunArguments& run) {
  // Shared with the reading thread, which is left to itself when the replies cannot be written.
  const auto shared = std::make_shared<Requests>();
  std::thread reading([shared, requests] { shared->Read(requests); });
  std::thread watching([shared] { shared->Watch(); });
  while (const std::optional<std::vector<std::string>> args = shared->Take()) {
    RunReply reply;
    run(*args, reply);
    const std::string record = ReplyRecord(reply);
    if (Platform_WritePipe(replies, record.data(), record.size()) == 0) {
      reading.detach();
      watching.detach();
      return 1;
    }
  }
  reading.join();
  watching.join();
  return 0;
}

}  // namespace sandbox
