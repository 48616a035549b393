#include "cli/find_command.h"

#include <thread>

#include "cli/messages.h"
#include "os/process.h"
#include "run/goals.h"
#include "run/plugin_loader.h"
#include "run/run.h"
#include "studies/exit_codes.h"
#ifdef WPL_HAVE_NLOPT
#include "cli/child_command_line.h"
#include "studies/find.h"
#include "studies/find_report.h"
#include "studies/sweep_plan.h"
#endif

namespace sandbox {

#ifndef WPL_HAVE_NLOPT

int RunFind(const Options&, const std::string&, const char*, std::ostream&, std::ostream& err) {
  WriteMessage(
      err, "--find is not in this build of laser-sandbox: its search library (NLopt) has no Windows build");
  return kExitUsage;
}

#else

namespace {

// A run of the search: the run asked for with the point's settings and the seed, no picture and
// no module saved.
std::vector<std::string> PointArguments(const RunRequest& run, const std::vector<std::string>& settings,
                                        const std::uint32_t* seed) {
  RunRequest child = run;
  child.settings.insert(child.settings.end(), settings.begin(), settings.end());
  if (seed != nullptr) child.seed = *seed;
  child.png_path.clear();
  child.save_module_path.clear();
  return ChildCommandLine(child);
}

// The command that runs the values found over the same seeds and judges the same goals.
std::string RepeatCommand(const Options& options, const std::vector<std::string>& settings,
                          const char* argv0) {
  Options repeat = options;
  repeat.run.settings.insert(repeat.run.settings.end(), settings.begin(), settings.end());
  repeat.run.save_module_path.clear();
  std::string line = ShellWord(argv0 != nullptr ? argv0 : "laser-sandbox");
  // Appended a word at a time: GCC 12's optimiser warns of an overlap in " " + word that is not there.
  if (!options.sweep.seeds.empty()) line.append(" --seeds ").append(ShellWord(options.sweep.seeds));
  for (const std::string& arg : ChildCommandLine(repeat)) line.append(" ").append(ShellWord(arg));
  return line;
}

int Told(std::ostream& err, const Outcome& outcome) {
  for (const std::string& message : outcome.messages) WriteMessage(err, message);
  return ExitCode(outcome.kind);
}

}  // namespace

int RunFind(const Options& options, const std::string& program, const char* argv0, std::ostream& out,
            std::ostream& err) {
  StreamDiagnostics diagnostics(err);
  FindRequest request;
  std::string error;
  std::vector<Goal> goals;  // read before any run; the targets are the runs' to check
  if ((!options.sweep.seeds.empty() && !ParseSeeds(options.sweep.seeds, request.seeds, error)) ||
      !ReadGoals({}, "", options.run.expect, nullptr, goals, error)) {
    WriteMessage(err, error);
    return kExitUsage;
  }
  RunRequest laser;
  laser.scene_path = options.run.scene_path;
  laser.module_path = options.run.module_path;
  laser.plugin_path =
      options.run.plugin_path.empty() ? DefaultPluginPath(program.c_str()) : options.run.plugin_path;
  laser.settings = options.run.settings;
  if (const std::optional<Outcome> refused = ResolveSpace(laser, options.varies, request.space))
    return Told(err, *refused);
  request.budget = static_cast<std::size_t>(options.budget);
  request.pool.program = program;
  request.pool.workers = options.sweep.jobs > 0 ? static_cast<std::size_t>(options.sweep.jobs)
                                                : std::max(1u, std::thread::hardware_concurrency());
  request.pool.time_limit = std::chrono::seconds(options.sweep.time_limit);
  request.progress = options.run.progress;
  request.arguments = [&options](const std::vector<std::string>& settings, const std::uint32_t* seed) {
    return PointArguments(options.run, settings, seed);
  };

  const FindResult result = Find(request, diagnostics);
  if (Platform_Interrupted() != 0) Platform_EndAsInterrupted();
  if (!result.outcome.Done()) return ExitCode(result.outcome.kind);  // told as it ended
  const std::vector<std::string> settings = result.best ? result.best->settings : std::vector<std::string>{};
  WriteFindReport(out, request, result, options.sweep.seeds, RepeatCommand(options, settings, argv0));
  if (!result.best || !result.best->passed) return kExitGoalFailed;
  if (options.run.save_module_path.empty()) return kExitOk;
  // The values found saved as --save-module saves: the old file backed up first.
  RunRequest save = laser;
  save.settings.insert(save.settings.end(), settings.begin(), settings.end());
  save.save_module_path = options.run.save_module_path;
  const RunResult saved = Run(save, {}, diagnostics);  // a save writes no picture or page
  out << saved.listing;
  return ExitCode(saved.outcome.kind);
}

#endif

}  // namespace sandbox
