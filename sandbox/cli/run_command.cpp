/*
 * Turns parsed options into a single run, a comparison, a watch, a sweep, a merge or a worker's
 * service, and turns what comes back into output text and an exit code. Runs started here get
 * their request from RequestOf, while RunSweep hands options.run on as it is. Results go to out,
 * and diagnostics reach err through StreamDiagnostics. RunWorker calls RunSandbox for each
 * argument vector it accepts, so a worker's run and a single run take the same path.
 */
#include "cli/run_command.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "../../host/platform.h"
#include "cli/child_command_line.h"
#include "cli/messages.h"
#include "cli/program_outputs.h"
#include "os/process.h"
#include "run/goal_verdicts.h"
#include "run/junit_report.h"
#include "run/output_check.h"
#include "run/plugin_loader.h"
#include "run/run.h"
#include "run/run_figures.h"
#include "studies/compare.h"
#include "studies/compare_seeds.h"
#include "studies/sweep.h"
#include "studies/sweep_plan.h"
#include "studies/watch_loop.h"
#include "studies/worker.h"

namespace sandbox {

// Works on a copy, so the options keep their empty plug-in path and each caller resolves it the
// same way. A path that is already set is left alone.
RunRequest RequestOf(const Options& options, const char* argv0) {
  RunRequest request = options.run;
  if (request.plugin_path.empty()) request.plugin_path = DefaultPluginPath(argv0);
  return request;
}

void WriteRunOutput(std::ostream& out, const RunResult& result, bool figures) {
  out << result.listing;
  // Without a summary the output ends after the listing, even when figures are asked for, and no
  // goal lines follow.
  if (result.summary.empty()) return;
  if (figures) {
    // The figures line is built as text first because WithGoals takes the finished line and
    // returns the text to print.
    std::ostringstream line;
    WriteFigures(line, FiguresOf(result.tally, result.scene.seed));
    out << WithGoals(line.str(), result.goals);
  } else {
    out << result.summary;
    WriteGoalLines(out, result.goals);
  }
}

int RunSandbox(const Options& options, std::ostream& out, std::ostream& err, const char* argv0,
               RunResult* kept) {
  if (options.run.test_crash) std::abort();
  while (options.run.test_hang) std::this_thread::sleep_for(std::chrono::seconds(1));
  StreamDiagnostics diagnostics(err);
  RunResult result = Run(RequestOf(options, argv0), ProgramOutputs(), diagnostics);
  WriteRunOutput(out, result, options.figures);
  // Goals decide the code only for a run that is done; otherwise the outcome's kind does, so a run
  // that failed is not reported as a missed goal.
  int code = result.outcome.Done() ? ExitCodeOfGoals(AllPassed(result.goals)) : ExitCode(result.outcome.kind);
  // The report comes after the output, so one that cannot be written changes the exit code but
  // loses no summary: kExitFailure then replaces the code the goals gave.
  if (result.outcome.Done() && !options.run.junit_path.empty() && !result.summary.empty()) {
    std::string error;
    const std::string name = result.tally.info.scene + ", " + result.tally.info.module;
    if (!WriteJunit(options.run.junit_path, {{name, {result.goals}}}, error)) {
      WriteMessage(err, error);
      code = kExitFailure;
    }
  }
  // Moved last, since the output, the goals and the report above still read result.
  if (kept != nullptr) *kept = std::move(result);
  return code;
}

int RunCompare(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  StreamDiagnostics diagnostics(err);
  Comparison comparison;
  // Both branches fill the same Comparison, so the exit code is worked out in one place for a
  // single pair of runs and for many seeds.
  if (options.sweep.seeds.empty()) {
    comparison =
        Compare(RequestOf(options, argv0), ProgramOutputs(), options.compare_module, out, diagnostics);
  } else {
    std::vector<std::uint32_t> seeds;
    std::string error;
    // The seeds are parsed before any run starts, and text that does not parse ends as a usage
    // error. CompareOverSeeds takes the text as written along with the numbers.
    if (!ParseSeeds(options.sweep.seeds, seeds, error)) {
      WriteMessage(err, error);
      return kExitUsage;
    }
    comparison = CompareOverSeeds(RequestOf(options, argv0), options.compare_module, seeds,
                                  options.sweep.seeds, out, diagnostics);
  }
  if (!comparison.outcome.Done()) return ExitCode(comparison.outcome.kind);
  return ExitCodeOfGoals(comparison.goals_passed);
}

int RunWatch(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  StreamDiagnostics diagnostics(err);
  const RunRequest request = RequestOf(options, argv0);
  // Only paths that were given are watched; an empty one names no file. The request above is built
  // once, so each rerun gets the same options.
  std::vector<std::string> files;
  if (!options.run.scene_path.empty()) files.push_back(options.run.scene_path);
  if (!options.run.module_path.empty()) files.push_back(options.run.module_path);
  const auto run_once = [&] {
    RunResult result = Run(request, ProgramOutputs(), diagnostics);
    WriteRunOutput(out, result, options.figures);
    return result;
  };
  return ExitCode(Watch(files, run_once, out, diagnostics).kind);
}

int RunSweep(const Options& options, const std::string& program, std::ostream& out, std::ostream& err) {
  StreamDiagnostics diagnostics(err);
  // The table is written after every run: refused before the first.
  std::string error;
  // The first list holds what will be written, the second what will be read, each path with the
  // words a message uses for it. Paths that were not given go in empty.
  const OutcomeKind checked = CheckOutputs(
      {{options.sweep.table_path, "the table"},
       {options.sweep.shard_path, "the part"},
       {options.run.html_path, "the page"},
       {options.run.junit_path, "the JUnit report"}},
      {{options.run.scene_path, "the scene"}, {options.run.module_path, "the module file"}}, error);
  if (checked != OutcomeKind::Done) {
    WriteMessage(err, error);
    return ExitCode(checked);
  }
  const CommandLineOf command_line = [](const RunRequest& run) { return ChildCommandLine(run); };
  const Outcome outcome = Sweep(options.run, options.sweep, program, command_line, out, diagnostics);
  if (Platform_Interrupted() != 0) Platform_EndAsInterrupted();
  return ExitCode(outcome.kind);
}

int RunMerge(const Options& options, std::ostream& out, std::ostream& err) {
  StreamDiagnostics diagnostics(err);
  // The table is refused before any part is read, as a sweep's is before its first run.
  for (const std::string& part : options.sweep.merge_parts) {
    std::string error;
    // Checked against one part at a time; the first refusal ends the merge with its message and
    // code.
    const OutcomeKind checked =
        CheckOutputs({{options.sweep.table_path, "the table"}}, {{part, "a part"}}, error);
    if (checked != OutcomeKind::Done) {
      WriteMessage(err, error);
      return ExitCode(checked);
    }
  }
  return ExitCode(MergeSweep(options.sweep, options.run.html_path, out, diagnostics).kind);
}

namespace {

// What a worker's caller reads of a run besides its output.
void KeepAnswers(RunResult& result, RunReply& reply) {
  // Without a summary the reply keeps its default figures. The other answers are moved out, so
  // result must not be read for them after this call.
  if (!result.summary.empty()) reply.figures = FiguresOf(result.tally, result.scene.seed);
  reply.goals = std::move(result.goals);
  reply.params = std::move(result.params);
  reply.backup = std::move(result.backup);
}

}  // namespace

int RunWorker(const ParseArguments& parse, const char* argv0) {
  // Each run opens and closes its plug-in; held open here, it is loaded once, and each run
  // still makes its class afresh.
  std::map<std::string, void*> held;
  // Pipe 1 carries the replies, so a run's own text must not go there directly: it is caught in
  // out and err and sent back inside the reply.
  const int code = ServeRuns(Platform_StandardPipe(0), Platform_StandardPipe(1),
                             [&](const std::vector<std::string>& args, RunReply& reply) {
                               std::ostringstream out;
                               std::ostringstream err;
                               // Made anew for each request, so no option carries over from the
                               // run before.
                               Options options;
                               // A value from parse means the command line is already dealt with
                               // and nothing runs; what parse wrote still goes back in the reply.
                               if (const std::optional<int> refused = parse(args, options, out, err)) {
                                 reply.code = *refused;
                               } else {
                                 const std::string plugin = RequestOf(options, argv0).plugin_path;
                                 // The path is resolved as RunSandbox resolves it, so the key is
                                 // the library the run will use. A null handle is stored too, so
                                 // each path is opened here at most once.
                                 if (held.count(plugin) == 0)
                                   held[plugin] = Platform_OpenLibrary(plugin.c_str());
                                 RunResult result;
                                 reply.code = RunSandbox(options, out, err, argv0, &result);
                                 KeepAnswers(result, reply);
                               }
                               reply.out = out.str();
                               reply.err = err.str();
                             });
  // Closed only after ServeRuns has returned, when no request is still running a plug-in's code.
  for (const auto& [path, library] : held) {
    if (library != nullptr) Platform_CloseLibrary(library);
  }
  return code;
}

}  // namespace sandbox
