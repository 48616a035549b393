#include "studies/sweep.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "../../host/process.h"
#include "cli/child_command_line.h"
#include "cli/exit_codes.h"
#include "formats/file_bytes.h"
#include "run/teller.h"
#include "studies/sweep_plan.h"
#include "studies/sweep_table.h"

namespace sandbox {
namespace {

constexpr int kBarWidth = 40;

struct Job {
  std::size_t variant = 0;
  std::vector<std::string> argv;
  int code = -1;
  std::string out;
  std::string err;
};

// The child's command line: the parent's options with the variant's settings and the seed; no
// picture, the figures instead of the summary.
std::vector<std::string> ChildArguments(const Options& options, const std::string& program,
                                        const std::vector<std::string>& settings, const std::uint32_t* seed) {
  Options child = options;
  child.settings.insert(child.settings.end(), settings.begin(), settings.end());
  if (seed != nullptr) child.seed = *seed;
  child.png_path.clear();
  child.figures = true;
  std::vector<std::string> argv = ChildCommandLine(child);
  argv.insert(argv.begin(), program);
  return argv;
}

// A child's output file; one that cannot be read leaves the text empty.
std::string ReadText(const std::filesystem::path& path) {
  std::string bytes;
  std::string error;
  ReadFileBytes(path.string(), bytes, error);
  return bytes;
}

// A fresh folder for the children's output files.
std::filesystem::path MakeWorkDir() {
  std::random_device random;
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path(error) / ("laser-sandbox-sweep-" + std::to_string(random()));
    if (std::filesystem::create_directory(dir, error)) return dir;
  }
  return {};
}

void RunJob(Job& job, const std::filesystem::path& dir, std::size_t index) {
  const std::string out_path = (dir / (std::to_string(index) + ".out")).string();
  const std::string err_path = (dir / (std::to_string(index) + ".err")).string();
  std::vector<const char*> argv;
  for (const std::string& arg : job.argv) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  job.code = Platform_WaitProcess(Platform_StartProcess(argv.data(), out_path.c_str(), err_path.c_str()));
  job.out = ReadText(out_path);
  job.err = ReadText(err_path);
  std::error_code ignored;
  std::filesystem::remove(out_path, ignored);
  std::filesystem::remove(err_path, ignored);
}

void ShowProgress(std::size_t done, std::size_t total) {
  const int filled = static_cast<int>(done * kBarWidth / total);
  std::fprintf(stderr, "\r[%s%s] %zu/%zu runs ", std::string(filled, '#').c_str(),
               std::string(kBarWidth - filled, '.').c_str(), done, total);
  if (done == total) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

std::string Describe(const Job& job) {
  std::string text;
  for (std::size_t i = 1; i < job.argv.size(); ++i) text.append(i > 1 ? " " : "").append(job.argv[i]);
  return text;
}

// The jobs, as many at once as asked (one per core by default), with the progress bar.
void RunJobs(std::vector<Job>& jobs, const std::filesystem::path& dir, const Options& options) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers = std::min<std::size_t>(options.jobs > 0 ? options.jobs : cores, jobs.size());
  std::atomic<std::size_t> next{0};
  std::size_t done = 0;
  std::mutex progress;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      RunJob(jobs[i], dir, i);
      const std::lock_guard<std::mutex> lock(progress);
      ++done;
      if (options.progress) ShowProgress(done, jobs.size());
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

// Each job's figures line into its variant, in job order; the first run that failed, or printed
// no figures, ends the sweep with its diagnostics as they are and a message.
std::optional<Outcome> CollectFigures(const SweepPlan& plan, const std::vector<Job>& jobs,
                                      Diagnostics& diagnostics, Teller& teller,
                                      std::vector<VariantRuns>& variants) {
  variants.assign(plan.variants.size(), {});
  for (std::size_t v = 0; v < plan.variants.size(); ++v) variants[v].settings = plan.variants[v];
  std::string warnings_shown;
  for (const Job& job : jobs) {
    RunFigures figures;
    const OutcomeKind child = OutcomeOfExitCode(job.code);
    if (child != OutcomeKind::Done || !ReadFigures(job.out, figures)) {
      diagnostics.Text(job.err);
      teller.Message("the run " + Describe(job) + " failed (exit code " + std::to_string(job.code) + ")");
      return Outcome{child == OutcomeKind::BadInput ? OutcomeKind::BadInput : OutcomeKind::Failed,
                     teller.TakeMessages()};
    }
    // Warnings are the same in most runs: each text once.
    if (!job.err.empty() && warnings_shown.find(job.err) == std::string::npos) {
      diagnostics.Text(job.err);
      warnings_shown += job.err;
    }
    variants[job.variant].runs.push_back(figures);
  }
  return std::nullopt;
}

}  // namespace

Outcome Sweep(const Options& options, const std::string& program, std::ostream& out,
              Diagnostics& diagnostics) {
  Teller teller(diagnostics);
  const auto ended = [&teller](OutcomeKind kind, const std::string& message) {
    teller.Message(message);
    return Outcome{kind, teller.TakeMessages()};
  };
  SweepPlan plan;
  std::string error;
  if (!PlanSweep(options.seeds, options.sweeps, plan, error)) {
    return ended(OutcomeKind::BadInput, error);
  }
  std::vector<Job> jobs;
  for (std::size_t v = 0; v < plan.variants.size(); ++v) {
    if (plan.seeds.empty()) {
      jobs.push_back({v, ChildArguments(options, program, plan.variants[v], nullptr), -1, {}, {}});
      continue;
    }
    for (const std::uint32_t seed : plan.seeds) {
      jobs.push_back({v, ChildArguments(options, program, plan.variants[v], &seed), -1, {}, {}});
    }
  }
  const std::filesystem::path dir = MakeWorkDir();
  if (dir.empty()) {
    return ended(OutcomeKind::Failed, "cannot make a folder for the runs' output");
  }

  RunJobs(jobs, dir, options);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  std::vector<VariantRuns> variants;
  if (const std::optional<Outcome> failed = CollectFigures(plan, jobs, diagnostics, teller, variants))
    return *failed;
  out << "laser-sandbox sweep: " << variants.size() << (variants.size() == 1 ? " variant" : " variants")
      << ", " << jobs.size() << (jobs.size() == 1 ? " run" : " runs") << "\n";
  WriteSweepTable(out, variants);
  if (!options.table_path.empty()) {
    if (!WriteTableFile(options.table_path, options.table_format, variants, error)) {
      return ended(OutcomeKind::Failed, error);
    }
    out << "table written to " << options.table_path << "\n";
  }
  return {};
}

}  // namespace sandbox
