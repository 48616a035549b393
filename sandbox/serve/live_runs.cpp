/*
 * Turns a page's request into command lines, runs them on the worker pool and hands back a reply
 * for every outcome. Run, Seeds, Listing and SaveModule build the arguments and meet in OnPool,
 * which takes one of two locks: pool_mutex_ for runs, module_mutex_ for the module file's
 * commands. A new run or seed batch first sets the cancel flag of the one before it, then waits
 * for the lock. Run also collects a report page from the private folder and deletes the file
 * afterwards.
 */
#include "serve/live_runs.h"

#include <filesystem>

#include "formats/file_bytes.h"
#include "studies/exit_codes.h"
#include "studies/run_pool.h"

namespace sandbox {
namespace {

// A cancel outranks the rest, so a run that had finished with code 0 still counts as cancelled
// when its call was; code -1 is tested before OutcomeOfExitCode is asked.
LiveStatus StatusOf(const PooledRun& run, bool cancelled) {
  if (cancelled) return LiveStatus::kCancelled;
  if (run.over_time) return LiveStatus::kOverTime;
  if (run.reply.code == -1) return LiveStatus::kFailed;
  switch (OutcomeOfExitCode(run.reply.code)) {
    case OutcomeKind::Done:  // its goals judged, passed or not
      return LiveStatus::kDone;
    case OutcomeKind::BadInput:
      return LiveStatus::kRefused;
    default:
      return LiveStatus::kFailed;
  }
}

// What a run's worker ended in the middle of writing leaves in the folder: its page's temporary
// file, where the system keeps the file's name ("~" and random letters). Only runs write there.
void RemoveDrafts(const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    if (entry->path().filename().string().rfind('~', 0) == 0) std::filesystem::remove(entry->path(), ignored);
  }
}

}  // namespace

LiveRuns::LiveRuns(RunRequest base, CommandLineOf command_line, std::string program, std::string folder,
                   std::chrono::milliseconds time_limit)
    : base_(std::move(base)),
      command_line_(std::move(command_line)),
      program_(std::move(program)),
      folder_(std::move(folder)),
      time_limit_(time_limit) {}

RunRequest LiveRuns::RunOf(const LiveSettings& live) const {
  RunRequest child = base_;
  child.settings.insert(child.settings.end(), live.settings.begin(), live.settings.end());
  if (live.seed) child.seed = live.seed;
  if (live.frames) child.frames = live.frames;
  child.png_path.clear();
  return child;
}

RunRequest LiveRuns::ModuleCommand() const {
  return SourcesOnly(base_);
}

std::vector<LiveReply> LiveRuns::OnPool(std::vector<std::vector<std::string>> args, std::size_t workers,
                                        bool cancels) {
  // Shared because going_ goes on pointing at the flag after this call returns, and the next call
  // still sets it.
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  if (cancels) {
    const std::lock_guard<std::mutex> lock(going_mutex_);
    // Set before the wait for pool_mutex_; after it, the new run would sit out the old one. With A
    // going, B flags A and waits; if C flags B before B gets the lock, B starts no worker and is
    // answered as cancelled.
    if (going_) going_->store(true);
    going_ = cancel;
  }
  // Runs take turns, and so do the module file's commands; neither waits for the other.
  const std::lock_guard<std::mutex> lock(cancels ? pool_mutex_ : module_mutex_);
  std::vector<PooledRun> runs(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) runs[i].args = std::move(args[i]);
  if (!cancel->load()) {
    PoolSettings settings;
    settings.program = program_;
    settings.workers = workers;
    settings.time_limit = time_limit_;
    settings.folder = folder_;
    settings.cancel = cancel.get();
    RunOnWorkers(settings, runs, [](std::size_t) {});
  }
  // Still under pool_mutex_, so no other run is writing a draft; module commands skip this since a
  // run may be going beside them.
  if (cancels) RemoveDrafts(folder_);  // every worker of the call has ended
  std::vector<LiveReply> replies;
  for (PooledRun& run : runs) {
    LiveReply reply;
    // A run never started for a cancel has code -1 and counts as cancelled too.
    reply.status = StatusOf(run, cancel->load());
    reply.code = run.reply.code;
    reply.out = std::move(run.reply.out);
    reply.err = std::move(run.reply.err);
    reply.figures = std::move(run.reply.figures);
    reply.goals = std::move(run.reply.goals);
    reply.params = std::move(run.reply.params);
    reply.backup = std::move(run.reply.backup);
    replies.push_back(std::move(reply));
  }
  return replies;
}

LiveReply LiveRuns::Run(const LiveSettings& live) {
  RunRequest child = RunOf(live);
  // OnPool has released its lock by the time the file is read and removed, so the next run may
  // already be writing; page0.html and page1.html keep them apart.
  const std::string page_path =
      (std::filesystem::path(folder_) / ("page" + std::to_string(pages_++) + ".html")).string();
  child.html_path = page_path;
  LiveReply reply = std::move(OnPool({command_line_(child)}, 1, true).front());
  std::string error;
  if (reply.status == LiveStatus::kDone && !ReadFileBytes(page_path, reply.page, error)) {
    reply.status = LiveStatus::kFailed;
    reply.err += "the run's report page cannot be read: " + error + "\n";
  }
  std::error_code ignored;
  std::filesystem::remove(page_path, ignored);
  return reply;
}

std::vector<LiveReply> LiveRuns::Seeds(const LiveSettings& live, std::uint32_t first, std::uint32_t count,
                                       std::size_t workers) {
  std::vector<std::vector<std::string>> args;
  for (std::uint32_t i = 0; i < count; ++i) {
    LiveSettings seeded = live;
    // Unsigned addition would wrap past 4294967295 to 0; LiveSession::Seeds refuses such a start
    // before calling.
    seeded.seed = first + i;
    args.push_back(command_line_(RunOf(seeded)));
  }
  return OnPool(std::move(args), workers, true);
}

LiveReply LiveRuns::Listing() {
  RunRequest listing = ModuleCommand();
  listing.print_params = true;
  return std::move(OnPool({command_line_(listing)}, 1, false).front());
}

LiveReply LiveRuns::SaveModule(const std::vector<std::string>& settings) {
  RunRequest save = ModuleCommand();
  // The file is written back to its own path, so base_ must name one; LiveSession::Save refuses
  // when it does not.
  save.save_module_path = base_.module_path;
  save.settings = settings;
  return std::move(OnPool({command_line_(save)}, 1, false).front());
}

}  // namespace sandbox
