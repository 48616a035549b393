#include "studies/run_pool.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "formats/file_bytes.h"
#include "os/process.h"
#include "studies/exit_codes.h"

namespace sandbox {
namespace {

using Clock = std::chrono::steady_clock;

// Ends a worker's process once what it was given takes longer than the time limit.
class Watchdog {
 public:
  Watchdog(std::size_t workers, std::chrono::milliseconds limit, const std::atomic<bool>* cancel)
      : limit_(limit), cancel_(cancel), watched_(workers), thread_([this] { Loop(); }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Watch(std::size_t worker, long long process) {
    bool earlier = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      watched_[worker] = {process, Clock::now() + limit_, false};
      // Woken only when it would sleep past this deadline: not once a run.
      earlier = !waking_ || watched_[worker].deadline < *waking_;
    }
    if (earlier) wake_.notify_one();
  }
  // True when the process was ended for taking too long.
  bool Unwatch(std::size_t worker) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const bool ended = watched_[worker].ended;
    watched_[worker] = {};
    return ended;
  }

 private:
  struct Watched {
    long long process = 0;
    Clock::time_point deadline;
    bool ended = false;
  };

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      std::optional<Clock::time_point> next;
      const Clock::time_point now = Clock::now();
      for (Watched& watched : watched_) {
        if (watched.process == 0 || watched.ended) continue;
        if (watched.deadline <= now || Cancelled()) {
          watched.ended = true;
          Platform_EndProcess(watched.process);  // harmless if it has just ended by itself
        } else if (!next || watched.deadline < *next) {
          next = watched.deadline;
        }
      }
      // A cancel is looked for this often; nobody wakes the loop for it.
      if (cancel_ != nullptr && (!next || *next > now + kCancelPoll)) next = now + kCancelPoll;
      waking_ = next;
      if (next) {
        wake_.wait_until(lock, *next);
      } else {
        wake_.wait(lock);
      }
    }
  }

  bool Cancelled() const { return cancel_ != nullptr && cancel_->load(); }

  static constexpr std::chrono::milliseconds kCancelPoll{5};
  const std::chrono::milliseconds limit_;
  const std::atomic<bool>* const cancel_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::optional<Clock::time_point> waking_;  // when the loop wakes by itself; none: when told
  std::vector<Watched> watched_;
  std::thread thread_;  // last: started once the rest is made
};

std::uintmax_t FileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// What the file gained past offset; empty when it cannot be read.
std::string TextAfter(const std::string& path, std::uintmax_t offset) {
  std::string bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error) || bytes.size() <= offset) return {};
  return bytes.substr(static_cast<std::size_t>(offset));
}

// One worker process at a time for one of the pool's threads, started when a run needs it.
// Its stderr file holds what the process wrote there itself (a crash's last words); a run's own
// diagnostics come in its reply.
class Worker {
 public:
  Worker(const PoolSettings& settings, std::size_t index, Watchdog& watchdog)
      : settings_(settings), index_(index), watchdog_(watchdog) {}
  ~Worker() { Stop(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Run(PooledRun& run) {
    if (process_ == 0 && !Start()) return;  // the run keeps code -1
    const std::uintmax_t err_before = FileSize(err_path_);
    const std::string request = RequestRecord(settings_.time_limit.count(), run.args);
    watchdog_.Watch(index_, process_);
    const bool answered =
        Platform_WritePipe(input_, request.data(), request.size()) != 0 && reader_->Reply(run.reply);
    run.over_time = watchdog_.Unwatch(index_);
    if (answered && !run.over_time) {
      run.reply.err += TextAfter(err_path_, err_before);
      // A run that failed may have left the engine unlike a fresh one (a leak stays counted).
      if (OutcomeOfExitCode(run.reply.code) != OutcomeKind::Done) Stop();
      return;
    }
    // The worker is gone, or no longer to be trusted: its run failed with its last words.
    Platform_EndProcess(process_);
    const int code = Platform_WaitProcess(process_);
    process_ = 0;
    run.reply = RunReply{};  // nothing of a reply half read
    run.reply.code = run.over_time || code == 0 ? -1 : code;
    run.reply.err = TextAfter(err_path_, err_before);
    Close();
  }

  // Ends the worker: its requests end, so it exits; the watchdog ends one that does not.
  void Stop() {
    if (process_ == 0) return;
    watchdog_.Watch(index_, process_);
    Platform_ClosePipe(input_);
    input_ = 0;
    Platform_WaitProcess(process_);
    watchdog_.Unwatch(index_);
    process_ = 0;
    Close();
  }

 private:
  bool Start() {
    if (Platform_Interrupted() != 0) return false;
    // Numbered across the pools of this process: two at once may share a folder.
    static std::atomic<std::uint64_t> starts{0};
    err_path_ = (std::filesystem::path(settings_.folder) /
                 ("worker" + std::to_string(index_) + "." + std::to_string(starts++) + ".err"))
                    .string();
    const char* argv[] = {settings_.program.c_str(), "--worker", nullptr};
    process_ = Platform_StartPiped(argv, err_path_.c_str(), &input_, &output_);
    if (process_ != 0) reader_.emplace(output_);
    return process_ != 0;
  }

  // The pipes and the stderr file of a worker that has ended.
  void Close() {
    if (input_ != 0) Platform_ClosePipe(input_);
    if (output_ != 0) Platform_ClosePipe(output_);
    input_ = output_ = 0;
    reader_.reset();
    std::error_code ignored;
    std::filesystem::remove(err_path_, ignored);
  }

  const PoolSettings& settings_;
  const std::size_t index_;
  Watchdog& watchdog_;
  long long process_ = 0;
  long long input_ = 0;
  long long output_ = 0;
  std::optional<RecordReader> reader_;
  std::string err_path_;
};

}  // namespace

void RunOnWorkers(const PoolSettings& settings, std::vector<PooledRun>& runs,
                  const std::function<void(std::size_t done)>& done) {
  const std::size_t workers = std::max<std::size_t>(1, std::min(settings.workers, runs.size()));
  Watchdog watchdog(workers, settings.time_limit, settings.cancel);
  std::atomic<std::size_t> next{0};
  std::size_t finished = 0;
  std::mutex progress;
  const auto work = [&](std::size_t index) {
    Worker worker(settings, index, watchdog);
    const auto going = [&] {
      return Platform_Interrupted() == 0 && !(settings.cancel && settings.cancel->load());
    };
    for (std::size_t i; going() && (i = next++) < runs.size();) {
      worker.Run(runs[i]);
      const std::lock_guard<std::mutex> lock(progress);
      done(++finished);
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work, w);
  work(0);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace sandbox
