// laser-sandbox: the command line. Everything else is in sandbox_core.

#include <CLI/CLI.hpp>
#include <iostream>

#include "../engine/platform.h"
#include "app.h"

// Binds each option to a field of one Options, so a field whose option is not given keeps the
// default it has there. Parsing fills the fields and runs the checks; RunSandbox does the work,
// and its result is the exit code.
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
  // A count, so it starts at 1, while the frame numbers taken by --png-frame and --at may be 0.
  // Those are not compared with the number of frames here.
  app.add_option("--frames", options.frames, "Number of frames, instead of the scene's")
      ->check(CLI::Range(1, 10'000'000));
  app.add_option("--png", options.png_path, "Picture file (PNG)")->capture_default_str();
  // An empty path is what stands for "no picture"; there is no separate flag in the options.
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
  // Each needs the other: a saved game without a frame, or a frame without a file, is refused
  // during parsing.
  save->needs(at);
  at->needs(save);
  app.add_option("--load-game", options.load_game_path, "Saved game to go on from")->check(CLI::ExistingFile);
  app.add_flag("--print-params", options.print_params, "List the laser's parameters and exit");
  app.add_option("--save-module", options.save_module_path,
                 "Save the laser's parameters as a module file (the old file is backed up first) and exit");
  // The group lists the two testing options under their own heading in the help.
  app.add_option(
         "--test-fail-alloc", options.fail_allocation,
         "For testing: the Nth tracked allocation of the run fails (0: none); prints the run's counts")
      ->check(CLI::NonNegativeNumber)
      ->group("Testing");
  app.add_option("--test-fail-entity", options.fail_entity,
                 "For testing: the Nth entity creation of the run fails (0: none); prints the run's counts")
      ->check(CLI::NonNegativeNumber)
      ->group("Testing");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints the message (or the help); any option it refuses is bad input.
    return app.exit(e) == 0 ? sandbox::kExitOk : sandbox::kExitUsage;
  }

  // Descriptor 2 is standard error, the stream passed below as std::cerr. This is worked out here
  // and is not an option.
  options.progress = Platform_IsTerminal(2) != 0;
  // argc can be 0, and then there is no program name to pass.
  return sandbox::RunSandbox(options, std::cout, std::cerr, argc > 0 ? argv[0] : nullptr);
}
