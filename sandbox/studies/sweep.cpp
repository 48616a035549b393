#include "studies/sweep.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "os/process.h"
#include "run/goal_verdicts.h"
#include "run/junit_report.h"
#include "run/plugin_loader.h"
#include "run/teller.h"
#include "studies/exit_codes.h"
#include "studies/interrupt_guard.h"
#include "studies/private_folder.h"
#include "studies/run_pool.h"
#include "studies/sweep_check.h"
#include "studies/sweep_plan.h"
#include "studies/sweep_table.h"
#include "studies/sweep_table_files.h"
#include "studies/sweep_table_terminal.h"

namespace sandbox {
namespace {

constexpr int kBarWidth = 40;

struct Job {
  std::size_t variant = 0;
  PooledRun run;
};

// A run of the sweep: the sweep's run with the variant's settings and the seed, and no picture.
RunRequest ChildRun(const RunRequest& run, const std::vector<std::string>& settings,
                    const std::uint32_t* seed) {
  RunRequest child = run;
  child.settings.insert(child.settings.end(), settings.begin(), settings.end());
  if (seed != nullptr) child.seed = *seed;
  child.png_path.clear();
  return child;
}

// What the sweep's values are checked against: its run with the plug-in it runs.
RunRequest CheckRequest(const RunRequest& run, const std::string& program) {
  RunRequest request = run;
  if (request.plugin_path.empty()) request.plugin_path = DefaultPluginPath(program.c_str());
  return request;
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
  for (const std::string& arg : job.run.args) text.append(text.empty() ? "" : " ").append(arg);
  return text;
}

// The jobs on workers, as many at once as asked (one per core by default), with the progress bar.
void RunJobs(std::vector<Job>& jobs, const std::string& program, const std::filesystem::path& dir,
             const SweepRequest& sweep, bool progress) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  PoolSettings settings;
  settings.program = program;
  settings.workers = sweep.jobs > 0 ? static_cast<std::size_t>(sweep.jobs) : cores;
  settings.time_limit = std::chrono::seconds(sweep.time_limit);
  settings.folder = dir.string();
  std::vector<PooledRun> runs;
  runs.reserve(jobs.size());
  for (Job& job : jobs) runs.push_back(std::move(job.run));
  RunOnWorkers(settings, runs, [&](std::size_t done) {
    if (progress) ShowProgress(done, runs.size());
  });
  for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].run = std::move(runs[i]);
}

// Each job's figures into its variant, in job order; the first run that failed, or answered no
// figures, ends the sweep with its diagnostics as they are and a message.
std::optional<Outcome> CollectFigures(const SweepPlan& plan, const std::vector<Job>& jobs, int time_limit,
                                      Diagnostics& diagnostics, Teller& teller,
                                      std::vector<VariantRuns>& variants) {
  variants.assign(plan.variants.size(), {});
  for (std::size_t v = 0; v < plan.variants.size(); ++v) variants[v].settings = plan.variants[v];
  std::string warnings_shown;
  for (const Job& job : jobs) {
    const RunReply& reply = job.run.reply;
    const OutcomeKind child = job.run.over_time ? OutcomeKind::Failed : OutcomeOfExitCode(reply.code);
    if (child != OutcomeKind::Done || !reply.figures) {
      diagnostics.Text(reply.err);
      teller.Message("the run " + Describe(job) +
                     (job.run.over_time
                          ? " took longer than " + std::to_string(time_limit) + " s and was ended"
                          : " failed (exit code " + std::to_string(reply.code) + ")"));
      return Outcome{child == OutcomeKind::BadInput ? OutcomeKind::BadInput : OutcomeKind::Failed,
                     teller.TakeMessages()};
    }
    // Warnings are the same in most runs: each text once.
    if (!reply.err.empty() && warnings_shown.find(reply.err) == std::string::npos) {
      diagnostics.Text(reply.err);
      warnings_shown += reply.err;
    }
    variants[job.variant].runs.push_back(*reply.figures);
    if (!reply.goals.empty()) variants[job.variant].passed.push_back(AllPassed(reply.goals));
    if (!reply.goals.empty()) variants[job.variant].verdicts.push_back(reply.goals);
  }
  return std::nullopt;
}

}  // namespace

Outcome Sweep(const RunRequest& run, const SweepRequest& sweep, const std::string& program,
              const CommandLineOf& command_line, std::ostream& out, Diagnostics& diagnostics) {
  Teller teller(diagnostics);
  SweepPlan plan;
  std::string error;
  if (!PlanSweep(sweep.seeds, sweep.sweeps, plan, error)) {
    return teller.End(OutcomeKind::BadInput, error);
  }
  // The goals and the ranking read before any run; the targets are the children's to check.
  std::vector<Goal> goals;
  if (!ReadGoals({}, "", run.expect, nullptr, goals, error) ||
      (!sweep.rank.empty() && !CheckRankFigure(sweep.rank, error))) {
    return teller.End(OutcomeKind::BadInput, error);
  }
  if (std::optional<Outcome> refused = CheckSweepValues(CheckRequest(run, program), sweep.sweeps)) {
    for (const std::string& message : refused->messages) teller.Message(message);
    return Outcome{refused->kind, teller.TakeMessages()};
  }
  std::vector<Job> jobs;
  for (std::size_t v = 0; v < plan.variants.size(); ++v) {
    if (plan.seeds.empty()) {
      jobs.push_back({v, {command_line(ChildRun(run, plan.variants[v], nullptr)), {}, false}});
      continue;
    }
    for (const std::uint32_t seed : plan.seeds) {
      jobs.push_back({v, {command_line(ChildRun(run, plan.variants[v], &seed)), {}, false}});
    }
  }
  PrivateFolder folder("laser-sandbox-sweep-");
  if (folder.Path().empty()) {
    return teller.End(OutcomeKind::Failed, "cannot make a folder for the runs' output");
  }

  {
    const InterruptGuard guard;
    RunJobs(jobs, program, folder.Path(), sweep, run.progress);
    folder.Remove();
    if (Platform_Interrupted() != 0)
      return Outcome{OutcomeKind::Failed, {}};  // the caller ends as interrupted
  }

  std::vector<VariantRuns> variants;
  if (const std::optional<Outcome> failed =
          CollectFigures(plan, jobs, sweep.time_limit, diagnostics, teller, variants))
    return *failed;
  if (!RankVariants(variants, sweep.rank, error)) return teller.End(OutcomeKind::BadInput, error);
  out << "laser-sandbox sweep: " << variants.size() << (variants.size() == 1 ? " variant" : " variants")
      << ", " << jobs.size() << (jobs.size() == 1 ? " run" : " runs") << "\n";
  WriteSweepTable(out, variants, sweep.table_path);
  if (!sweep.table_path.empty()) {
    if (!WriteTableFile(sweep.table_path, sweep.table_format, variants, error)) {
      return teller.End(OutcomeKind::Failed, error);
    }
    out << "table written to " << sweep.table_path << "\n";
  }
  if (!run.junit_path.empty()) {
    std::vector<JunitSuite> suites;
    for (const VariantRuns& variant : variants) {
      std::string name;
      for (const std::string& setting : variant.settings)
        name.append(name.empty() ? "" : " ").append(setting);
      suites.push_back(
          {name.empty() ? "seeds " + sweep.seeds : name + ", seeds " + SeedsText(variant), variant.verdicts});
    }
    if (!WriteJunit(run.junit_path, suites, error)) return teller.End(OutcomeKind::Failed, error);
  }
  return {};
}

}  // namespace sandbox
