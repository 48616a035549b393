/*
 * Runs a sweep on worker processes and turns their answers into a table, or joins part files from
 * earlier sharded runs into that same table. Sweep checks its input first, builds one job per
 * variant and seed, lets RunJobs fill in the replies and CollectFigures sort them into variants by
 * position. From there a sharded run writes a part file and stops, while a full run goes through
 * WriteTables and then the JUnit report. MergeSweep skips the running and feeds the replies stored
 * in the parts to WriteTables. Variants stay in the plan's order until WriteTables ranks them, so
 * whatever uses a variant index has to come before it.
 */
#include "studies/sweep.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "formats/builtin.h"
#include "formats/file_bytes.h"
#include "os/process.h"
#include "run/goal_verdicts.h"
#include "run/inputs.h"
#include "run/junit_report.h"
#include "run/plugin_loader.h"
#include "run/teller.h"
#include "studies/exit_codes.h"
#include "studies/interrupt_guard.h"
#include "studies/private_folder.h"
#include "studies/run_pool.h"
#include "studies/shard.h"
#include "studies/sweep_check.h"
#include "studies/sweep_page.h"
#include "studies/sweep_plan.h"
#include "studies/sweep_table.h"
#include "studies/sweep_table_files.h"
#include "studies/sweep_table_terminal.h"

namespace sandbox {
namespace {

constexpr int kBarWidth = 40;

// One worker run and its place in the sweep. variant indexes the plan's variants; index stays 0
// until Sweep numbers the finished job list.
struct Job {
  std::size_t variant = 0;
  PooledRun run;
  std::size_t index = 0;  // among the sweep's runs
};

// A run of the sweep: the sweep's run with the variant's settings and the seed, and no picture.
RunRequest ChildRun(const RunRequest& run, const std::vector<std::string>& settings,
                    const std::uint32_t* seed) {
  RunRequest child = run;
  // The variant's settings are added behind the run's own --set values, which stay in place.
  child.settings.insert(child.settings.end(), settings.begin(), settings.end());
  // Without seeds the pointer is null and the child keeps whatever seed the run carries.
  if (seed != nullptr) child.seed = *seed;
  child.png_path.clear();
  child.html_path.clear();  // the sweep's page, not the run's
  return child;
}

// What the sweep's values are checked against: its run with the plug-in it runs.
RunRequest CheckRequest(const RunRequest& run, const std::string& program) {
  RunRequest request = run;
  // An empty path is filled in here, so that the check loads the plug-in found from the program's
  // own path.
  if (request.plugin_path.empty()) request.plugin_path = DefaultPluginPath(program.c_str());
  return request;
}

// Redraws the bar in place: the carriage return goes back to the start of the line, and the
// newline comes once the last run is done. The division is in whole numbers, so 7 of 20 runs gives
// 7 * 40 / 20 = 14 marks and 26 dots. total must not be 0.
void ShowProgress(std::size_t done, std::size_t total) {
  const int filled = static_cast<int>(done * kBarWidth / total);
  std::fprintf(stderr, "\r[%s%s] %zu/%zu runs ", std::string(filled, '#').c_str(),
               std::string(kBarWidth - filled, '.').c_str(), done, total);
  if (done == total) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

// The arguments joined by single spaces, without quoting, for messages. It reads job.run, so it
// needs the runs back in their jobs.
std::string Describe(const Job& job) {
  std::string text;
  for (const std::string& arg : job.run.args) text.append(text.empty() ? "" : " ").append(arg);
  return text;
}

// The jobs on workers, as many at once as asked (one per core by default), with the progress bar.
void RunJobs(std::vector<Job>& jobs, const std::string& program, const std::filesystem::path& dir,
             const SweepRequest& sweep, bool progress) {
  // hardware_concurrency may return 0 when the count is unknown; at least one worker is asked for
  // then.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  PoolSettings settings;
  settings.program = program;
  settings.workers = sweep.jobs > 0 ? static_cast<std::size_t>(sweep.jobs) : cores;
  settings.time_limit = std::chrono::seconds(sweep.time_limit);
  settings.folder = dir.string();
  std::vector<PooledRun> runs;
  runs.reserve(jobs.size());
  // The pool takes a plain vector of runs, so they are moved out of the jobs for the call. Until
  // they are moved back below, the runs in jobs are in a moved-from state.
  for (Job& job : jobs) runs.push_back(std::move(job.run));
  RunOnWorkers(settings, runs, [&](std::size_t done) {
    if (progress) ShowProgress(done, runs.size());
  });
  // Run i belongs to job i: the position is the one link between a reply and its variant.
  for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].run = std::move(runs[i]);
}

// Each job's figures into its variant, in job order; the first run that failed, or answered no
// figures, ends the sweep with its diagnostics as they are and a message.
std::optional<Outcome> CollectFigures(const SweepPlan& plan, const std::vector<Job>& jobs, int time_limit,
                                      Diagnostics& diagnostics, Teller& teller,
                                      std::vector<VariantRuns>& variants) {
  // Every variant of the plan gets an entry, including those that a shard has no runs of, so
  // job.variant is a valid index here.
  variants.assign(plan.variants.size(), {});
  for (std::size_t v = 0; v < plan.variants.size(); ++v) variants[v].settings = plan.variants[v];
  std::string warnings_shown;
  for (const Job& job : jobs) {
    const RunReply& reply = job.run.reply;
    // A run ended for its time counts as failed, whatever exit code it left.
    const OutcomeKind child = job.run.over_time ? OutcomeKind::Failed : OutcomeOfExitCode(reply.code);
    // A successful exit code is not enough: a reply without figures has nothing to add to the
    // table and ends the sweep as well.
    if (child != OutcomeKind::Done || !reply.figures) {
      diagnostics.Text(reply.err);
      teller.Message("the run " + Describe(job) +
                     (job.run.over_time
                          ? " took longer than " + std::to_string(time_limit) + " s and was ended"
                          : " failed (exit code " + std::to_string(reply.code) + ")"));
      // Bad input in the child stays bad input for the sweep; the other kinds become Failed.
      return Outcome{child == OutcomeKind::BadInput ? OutcomeKind::BadInput : OutcomeKind::Failed,
                     teller.TakeMessages()};
    }
    // Warnings are the same in most runs: each text once.
    if (!reply.err.empty() && warnings_shown.find(reply.err) == std::string::npos) {
      // The search is for the text anywhere in what was shown, so a reply whose warnings are one
      // stretch of an earlier, longer reply is not repeated either.
      diagnostics.Text(reply.err);
      warnings_shown += reply.err;
    }
    AddReply(variants[job.variant], reply);
  }
  return std::nullopt;
}

// Ranked, the table on out and in the --table file.
Outcome WriteTables(std::vector<VariantRuns>& variants, const SweepPageFacts& facts,
                    const std::string& page_path, const SweepRequest& sweep, std::ostream& out,
                    Teller& teller) {
  // Ranking comes first and reorders variants in place, which gives the terminal, the table file
  // and the page the same order. The outputs are written one after the other: when the page fails,
  // the table file is already there.
  const std::size_t runs = facts.runs;
  std::string error;
  if (!RankVariants(variants, sweep.rank, error)) {
    teller.Message(error);
    return Outcome{OutcomeKind::BadInput, teller.TakeMessages()};
  }
  out << "laser-sandbox sweep: " << variants.size() << (variants.size() == 1 ? " variant" : " variants")
      << ", " << runs << (runs == 1 ? " run" : " runs") << "\n";
  WriteSweepTable(out, variants, sweep.table_path);
  if (!sweep.table_path.empty()) {
    if (!WriteTableFile(sweep.table_path, sweep.table_format, variants, error)) {
      teller.Message(error);
      return Outcome{OutcomeKind::Failed, teller.TakeMessages()};
    }
    out << "table written to " << sweep.table_path << "\n";
  }
  if (!page_path.empty()) {
    if (!WriteSweepPage(page_path, variants, facts, error)) {
      teller.Message(error);
      return Outcome{OutcomeKind::Failed, teller.TakeMessages()};
    }
    out << "page written to " << page_path << "\n";
  }
  return {};
}

// Says nothing: the sweep's own checks have told the inputs' warnings and errors already.
class Unheard : public Diagnostics {
 public:
  void Text(std::string_view) override {}
  void Message(std::string_view) override {}
};

// What decides the sweep's table, whichever machine runs it: the scene's and module file's bytes
// (not their paths), the run's other options, the seeds, the sweeps and the ranking. The files
// the sweep writes are not among them.
bool Digest(const RunRequest& run, const SweepRequest& sweep, const SweepPlan& plan, std::string& digest,
            Teller& teller) {
  // Reading the inputs again here would repeat their warnings, so it gets a teller that drops
  // them; a failure is told below in the sweep's own words.
  Unheard unheard;
  Teller quiet(unheard);
  Inputs in;
  // Stands for the module when the inputs name no module file; otherwise the file's bytes replace
  // it.
  std::string module = kBuiltinModule;
  std::string error;
  if (!ReadInputs(run, in, quiet) ||
      (!in.module_path.empty() && !ReadFileBytes(in.module_path, module, error))) {
    teller.Message("--shard: cannot read the sweep's inputs" + (error.empty() ? "" : ": " + error));
    return false;
  }
  RunRequest rest = run;
  rest.scene_path.clear();
  rest.module_path.clear();
  rest.plugin_path.clear();
  rest.progress = false;
  std::vector<std::string> items = {in.scene_text, module};
  for (const std::vector<std::string>& line : {rest.settings, rest.expect}) {
    // The length goes before each list to keep its end visible in the flat item list. Settings {a}
    // with goals {b} give 1, a, 1, b, while settings {a, b} without goals give 2, a, b, 0.
    items.push_back(std::to_string(line.size()));
    items.insert(items.end(), line.begin(), line.end());
  }
  // An option not given becomes an empty item, which differs from a given 0 and keeps the later
  // items in place.
  items.push_back(rest.frames ? std::to_string(*rest.frames) : "");
  items.push_back(rest.seed ? std::to_string(*rest.seed) : "");
  // The seeds go in as parsed numbers, not as typed.
  items.push_back(std::to_string(plan.seeds.size()));
  for (const std::uint32_t seed : plan.seeds) items.push_back(std::to_string(seed));
  items.push_back(std::to_string(sweep.sweeps.size()));
  items.insert(items.end(), sweep.sweeps.begin(), sweep.sweeps.end());
  items.push_back(sweep.rank);
  digest = SweepDigest(items);
  return true;
}

}  // namespace

// Rebuilds the variants from the parts and reports them as a full sweep would. Replies are added
// in the order of the sweep's runs, so the sums behind the means are formed in the same order as
// on one machine.
Outcome MergeSweep(const SweepRequest& sweep, const std::string& page_path, std::ostream& out,
                   Diagnostics& diagnostics) {
  Teller teller(diagnostics);
  SweepPart joined;
  std::string error;
  if (!JoinParts(sweep.merge_parts, joined, error)) {
    teller.Message(error);
    return Outcome{OutcomeKind::BadInput, teller.TakeMessages()};
  }
  std::vector<VariantRuns> variants(joined.variants.size());
  for (std::size_t v = 0; v < variants.size(); ++v) variants[v].settings = joined.variants[v];
  // run.variant counts in the sweep's order before ranking, which still holds here because
  // WriteTables has not run.
  for (const PartRun& run : joined.runs) AddReply(variants[run.variant], run.reply);
  SweepRequest merged = sweep;
  // The ranking is the one stored in the parts; a rank in this request is not used.
  merged.rank = joined.rank;
  return WriteTables(variants, {joined.command, joined.goals, joined.seeds, joined.total}, page_path, merged,
                     out, teller);
}

// Whatever can be refused without a run is refused first: seeds and sweeps, goals, the ranking,
// the swept values and the shard. Each of these returns before the folder is made or a worker
// starts.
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
  // No outcome means either that the values are good or that the check could not tell; in both
  // cases the runs go ahead.
  if (std::optional<Outcome> refused = CheckSweepValues(CheckRequest(run, program), sweep.sweeps)) {
    for (const std::string& message : refused->messages) teller.Message(message);
    return Outcome{refused->kind, teller.TakeMessages()};
  }
  // Jobs are in variant order, with the seeds in order inside each variant. With 2 variants and 3
  // seeds, jobs 0 to 2 are the first variant's and 3 to 5 the second's. Sharding relies on each
  // machine building this same list.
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
  const std::size_t total = jobs.size();
  // The command shown on the page, with no variant's settings; VariantCommand adds those and the
  // seeds per variant.
  RunRequest as_given = ChildRun(run, {}, nullptr);
  as_given.progress = false;
  SweepPageFacts facts{command_line(as_given), run.expect, sweep.seeds, total};
  std::erase(facts.command, "--figures");  // a worker's answer; a user reads the summary
  // Numbered before the shard is cut out, so a part's runs keep their place in the whole sweep and
  // can be put in order when joined.
  for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].index = i;
  ShardOf shard;
  std::string digest;
  if (!sweep.shard.empty()) {
    if (!ParseShard(sweep.shard, shard, error)) return teller.End(OutcomeKind::BadInput, error);
    if (!Digest(run, sweep, plan, digest, teller))
      return Outcome{OutcomeKind::BadInput, teller.TakeMessages()};
    std::size_t first = 0;
    std::size_t last = 0;
    ShardRuns(shard, total, first, last);
    // The tail goes first, since erasing the front would shift the position that last stands for.
    // For part 2 of 3 of 10 runs the blocks are 4, 3 and 3, so first is 4 and last 7: jobs 7 to 9
    // go, then 0 to 3.
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(last), jobs.end());
    jobs.erase(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(first));
  }
  PrivateFolder folder("laser-sandbox-sweep-");
  if (folder.Path().empty()) {
    return teller.End(OutcomeKind::Failed, "cannot make a folder for the runs' output");
  }

  {
    const InterruptGuard guard;
    RunJobs(jobs, program, folder.Path(), sweep, run.progress);
    // The replies are in memory by now, so the folder can go. It is removed before the interrupt
    // is looked at, so both ways out leave it removed.
    folder.Remove();
    if (Platform_Interrupted() != 0)
      return Outcome{OutcomeKind::Failed, {}};  // the caller ends as interrupted
  }

  // Done for a shard too, though its variants go unused: a part with a failed run in it is not
  // written.
  std::vector<VariantRuns> variants;
  if (const std::optional<Outcome> failed =
          CollectFigures(plan, jobs, sweep.time_limit, diagnostics, teller, variants))
    return *failed;
  if (!sweep.shard.empty()) {
    SweepPart part;
    part.digest = digest;
    part.shard = shard;
    part.total = total;
    part.rank = sweep.rank;
    // The whole plan's variants, not just those this part ran, because the runs refer to them by
    // index.
    part.variants = plan.variants;
    part.command = facts.command;
    part.goals = facts.goals;
    part.seeds = facts.seeds;
    // The replies are moved out, which is fine as CollectFigures has already read them; jobs keeps
    // its size for the message below.
    for (Job& job : jobs) part.runs.push_back({job.index, job.variant, std::move(job.run.reply)});
    if (!WriteFileBytes(sweep.shard_path, PartText(part), error))
      return teller.End(OutcomeKind::Failed, error);
    out << "laser-sandbox sweep: part " << shard.index << " of " << shard.count << ", " << jobs.size()
        << " of " << total << (total == 1 ? " run" : " runs") << " (sweep " << digest << ")\n"
        << "part written to " << sweep.shard_path << "\n";
    return {};
  }
  if (Outcome written = WriteTables(variants, facts, run.html_path, sweep, out, teller); !written.Done())
    return written;
  // Comes after the ranking, so the suites follow the table's order. A variant with settings is
  // named like "damage=10, seeds 1..3", from the seeds its runs had; one without takes the seeds
  // as given.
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
