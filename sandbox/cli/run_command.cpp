#include "cli/run_command.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "../../host/platform.h"
#include "cli/messages.h"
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

RunRequest RequestOf(const Options& options, const char* argv0) {
  RunRequest request;
  request.scene_path = options.scene_path;
  request.module_path = options.module_path;
  request.plugin_path = options.plugin_path.empty() ? DefaultPluginPath(argv0) : options.plugin_path;
  request.seed = options.seed;
  request.frames = options.frames;
  request.settings = options.settings;
  request.expect = options.expect;
  request.engine_lines = options.verbose;
  request.progress = options.progress;
  request.png_path = options.png_path;
  request.png_frame = options.png_frame;
  request.events_path = options.events_path;
  request.events_draw = options.events_draw;
  request.html_path = options.html_path;
  request.save_game_path = options.save_game_path;
  request.save_at = options.save_at;
  request.load_game_path = options.load_game_path;
  request.junit_path = options.junit_path;
  request.print_params = options.print_params;
  request.save_module_path = options.save_module_path;
  request.describe = options.describe;
  request.fail_allocation = options.fail_allocation;
  request.fail_entity = options.fail_entity;
  return request;
}

void WriteRunOutput(std::ostream& out, const RunResult& result, bool figures) {
  out << result.listing;
  if (result.summary.empty()) return;
  if (figures) {
    std::ostringstream line;
    WriteFigures(line, FiguresOf(result.tally, result.scene.seed));
    out << WithGoals(line.str(), result.goals);
  } else {
    out << result.summary;
    WriteGoalLines(out, result.goals);
  }
}

int RunSandbox(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  if (options.test_crash) std::abort();
  while (options.test_hang) std::this_thread::sleep_for(std::chrono::seconds(1));
  StreamDiagnostics diagnostics(err);
  const RunResult result = Run(RequestOf(options, argv0), diagnostics);
  WriteRunOutput(out, result, options.figures);
  if (!result.outcome.Done()) return ExitCode(result.outcome.kind);
  if (!options.junit_path.empty() && !result.summary.empty()) {
    std::string error;
    const std::string name = result.tally.info.scene + ", " + result.tally.info.module;
    if (!WriteJunit(options.junit_path, {{name, {result.goals}}}, error)) {
      WriteMessage(err, error);
      return kExitFailure;
    }
  }
  return ExitCodeOfGoals(AllPassed(result.goals));
}

int RunCompare(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  StreamDiagnostics diagnostics(err);
  Comparison comparison;
  if (options.seeds.empty()) {
    comparison = Compare(RequestOf(options, argv0), options.compare_module, out, diagnostics);
  } else {
    std::vector<std::uint32_t> seeds;
    std::string error;
    if (!ParseSeeds(options.seeds, seeds, error)) {
      WriteMessage(err, error);
      return kExitUsage;
    }
    comparison = CompareOverSeeds(RequestOf(options, argv0), options.compare_module, seeds, options.seeds,
                                  out, diagnostics);
  }
  if (!comparison.outcome.Done()) return ExitCode(comparison.outcome.kind);
  return ExitCodeOfGoals(comparison.goals_passed);
}

int RunWatch(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  StreamDiagnostics diagnostics(err);
  const RunRequest request = RequestOf(options, argv0);
  std::vector<std::string> files;
  if (!options.scene_path.empty()) files.push_back(options.scene_path);
  if (!options.module_path.empty()) files.push_back(options.module_path);
  const auto run_once = [&] {
    RunResult result = Run(request, diagnostics);
    WriteRunOutput(out, result, options.figures);
    return result;
  };
  return ExitCode(Watch(files, run_once, out, diagnostics).kind);
}

int RunSweep(const Options& options, const std::string& program, std::ostream& out, std::ostream& err) {
  StreamDiagnostics diagnostics(err);
  // The table is written after every run: refused before the first.
  std::string error;
  const OutcomeKind checked =
      CheckOutputs({{options.table_path, "the table"}, {options.junit_path, "the JUnit report"}},
                   {{options.scene_path, "the scene"}, {options.module_path, "the module file"}}, error);
  if (checked != OutcomeKind::Done) {
    WriteMessage(err, error);
    return ExitCode(checked);
  }
  const Outcome outcome = Sweep(options, program, out, diagnostics);
  if (Platform_Interrupted() != 0) Platform_EndAsInterrupted();
  return ExitCode(outcome.kind);
}

int RunWorker(const ParseArguments& parse, const char* argv0) {
  // Each run opens and closes its plug-in; held open here, it is loaded once, and each run
  // still makes its class afresh.
  std::map<std::string, void*> held;
  const int code = ServeRuns(Platform_StandardPipe(0), Platform_StandardPipe(1),
                             [&](const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
                               Options options;
                               if (const std::optional<int> refused = parse(args, options, out, err))
                                 return *refused;
                               const std::string plugin = RequestOf(options, argv0).plugin_path;
                               if (held.count(plugin) == 0)
                                 held[plugin] = Platform_OpenLibrary(plugin.c_str());
                               return RunSandbox(options, out, err, argv0);
                             });
  for (const auto& [path, library] : held) {
    if (library != nullptr) Platform_CloseLibrary(library);
  }
  return code;
}

}  // namespace sandbox
