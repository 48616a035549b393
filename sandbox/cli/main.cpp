// laser-sandbox: the command line. Everything else is in sandbox_core.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "../../host/platform.h"
#include "cli/messages.h"
#include "cli/run_command.h"
#include "cli/unknown_option.h"
#include "formats/nearest_key.h"

int main(int argc, char** argv) {
  sandbox::Options options;
  CLI::App app{
      "laser-sandbox: loads the laser plug-in the way the engine does, fires it into a scene and shows what "
      "happened.\nWith no arguments it runs the built-in scene and module and writes sandbox.png.",
      "laser-sandbox"};
  app.allow_windows_style_options(false);  // on Windows too, "/x" is a path, not an option
  app.add_option("scene", options.scene_path, "Scene file (JSON); default: the built-in scene")
      ->check(CLI::ExistingFile);
  app.add_option("-m,--module", options.module_path,
                 "Module file for the laser; default: the scene's \"module\", else the built-in module")
      ->check(CLI::ExistingFile);
  app.add_option("--plugin", options.plugin_path, "Plug-in library; default: the one beside this program");
  app.add_option("--seed", options.seed, "Random seed, instead of the scene's");
  app.add_option("--frames", options.frames, "Number of frames, instead of the scene's")
      ->check(CLI::Range(1, 10'000'000));
  app.add_option("--png", options.png_path, "Picture file (PNG)")->capture_default_str();
  app.add_flag_callback(
      "--no-png", [&options] { options.png_path.clear(); }, "Write no picture");
  app.add_option("--png-frame", options.png_frame,
                 "Frame whose draw list the picture shows; default: the last frame that drew anything")
      ->check(CLI::Range(0, 10'000'000));
  app.add_option("--events", options.events_path, "Event log: one JSON object per line");
  app.add_flag("--events-draw", options.events_draw, "Put every draw call in the event log too");
  app.add_option("--html", options.html_path,
                 "Report page (HTML) that plays the run back frame by frame: views, timeline, plots, tables");
  auto* save = app.add_option("--save-game", options.save_game_path, "Saved game to write");
  auto* at = app.add_option("--at", options.save_at, "Frame to save at (before its shots)")
                 ->check(CLI::Range(0, 10'000'000));
  save->needs(at);
  at->needs(save);
  app.add_option("--load-game", options.load_game_path, "Saved game to go on from")->check(CLI::ExistingFile);
  app.add_option("--set", options.settings,
                 "Set a parameter after the module file, as a module-file line would (key=value; repeatable)")
      ->allow_extra_args(false);
  app.add_flag("--verbose", options.verbose, "Show the engine's console lines on stderr");
  std::string describe_key;
  auto* describe =
      app.add_option("--describe", describe_key,
                     "Describe every parameter, or only KEY: what it does, unit, default, range; and exit")
          ->expected(0, 1);
  app.add_option("--seeds", options.seeds,
                 "Run once per seed: FIRST..LAST or a list (3,5,9); ends in a table");
  app.add_option(
         "--sweep", options.sweeps,
         "Run each value of a parameter (key=v1,v2,...; repeatable: every combination); ends in a table")
      ->allow_extra_args(false);
  app.add_option("--jobs", options.jobs, "Runs of a sweep at once; default: one per core")
      ->check(CLI::Range(1, 4096));
  std::vector<std::string> table;
  app.add_option("--table", table, "Write the sweep's table as csv or json: --table csv|json FILE")
      ->expected(2)
      ->allow_extra_args(false);
  app.add_flag("--figures", options.figures,
               "Print the run's figures as one JSON line instead of the summary")
      ->group("");
  app.add_option(
         "--compare", options.compare_module,
         "Run a second module file on the same scene and seed: one picture with both, a summary of both")
      ->check(CLI::ExistingFile);
  app.add_flag(
      "--watch", options.watch,
      "After the run, run again whenever the scene or module file changes, and say what moved; Ctrl-C ends");
  app.add_flag("--print-params", options.print_params, "List the laser's parameters and exit");
  app.add_option("--save-module", options.save_module_path,
                 "Save the laser's parameters as a module file (the old file is backed up first) and exit");
  app.add_option(
         "--test-fail-alloc", options.fail_allocation,
         "For testing: the Nth tracked allocation of the run fails (0: none); prints the run's counts")
      ->check(CLI::NonNegativeNumber)
      ->group("Testing");
  app.add_option("--test-fail-entity", options.fail_entity,
                 "For testing: the Nth entity creation of the run fails (0: none); prints the run's counts")
      ->check(CLI::NonNegativeNumber)
      ->group("Testing");
  std::vector<std::string> known;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
    for (const std::string& name : option->get_snames()) known.push_back("-" + name);
  }
  const std::string unknown = sandbox::FirstUnknownOption({argv + std::min(argc, 1), argv + argc}, known);
  if (!unknown.empty()) {
    std::cerr << "laser-sandbox: unknown option " << unknown
              << sandbox::DidYouMean(sandbox::NearestKey(unknown, known))
              << "\nRun with --help for more information.\n";
    return sandbox::kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints the message (or the help); any option it refuses is bad input.
    return app.exit(e) == 0 ? sandbox::kExitOk : sandbox::kExitUsage;
  }

  if (describe->count() > 0) options.describe = describe_key;
  options.progress = Platform_IsTerminal(2) != 0;
  if (!table.empty()) {
    if (table[0] != "csv" && table[0] != "json") {
      std::cerr << "laser-sandbox: --table: expected csv or json, found '" << table[0] << "'\n";
      return sandbox::kExitUsage;
    }
    options.table_format = table[0];
    options.table_path = table[1];
  }
  if (!options.seeds.empty() || !options.sweeps.empty()) {
    char program[4096];
    const std::string self = Platform_ProgramPath(program, sizeof program) != 0 ? program : argv[0];
    return sandbox::RunSweep(options, self, std::cout, std::cerr);
  } else if (!table.empty()) {
    sandbox::WriteMessage(std::cerr, "--table needs --seeds or --sweep");
    return sandbox::kExitUsage;
  }
  if (!options.compare_module.empty()) {
    return sandbox::RunCompare(options, std::cout, std::cerr, argc > 0 ? argv[0] : nullptr);
  }
  if (options.watch) return sandbox::RunWatch(options, std::cout, std::cerr, argc > 0 ? argv[0] : nullptr);
  return sandbox::RunSandbox(options, std::cout, std::cerr, argc > 0 ? argv[0] : nullptr);
}
