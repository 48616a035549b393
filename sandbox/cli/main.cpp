// laser-sandbox: the command line. Everything else is in sandbox_core.

#include <algorithm>
#include <iostream>

#include "../../host/platform.h"
#include "cli/command_line.h"
#include "cli/find_command.h"
#include "cli/messages.h"
#include "cli/run_command.h"
#include "cli/serve_command.h"
#include "studies/exit_codes.h"

namespace {

int Main(int argc, char** argv) {
  sandbox::Options options;
  // The range starts after the program's name; std::min keeps it empty when argc is 0, where argv
  // + 1 would lie beyond argv + argc. A code returned here ends the program, and no value means
  // the run goes on with options as parsed.
  if (const std::optional<int> code =
          sandbox::ParseCommandLine({argv + std::min(argc, 1), argv + argc}, options, std::cout, std::cerr)) {
    return *code;
  }
  if (options.worker) return sandbox::RunWorker(sandbox::ParseCommandLine, argc > 0 ? argv[0] : nullptr);
  options.run.progress = Platform_IsTerminal(2) != 0;
  if (!options.sweep.merge_parts.empty()) return sandbox::RunMerge(options, std::cout, std::cerr);
  // Seeds given with a second module file skip this branch: --compare B --seeds 1..3 reaches
  // RunCompare below, while --seeds 1..3 alone goes to RunSweep.
  if ((options.compare_module.empty() && (!options.sweep.seeds.empty() || !options.sweep.sweeps.empty())) ||
      options.serve || options.find) {
    char program[4096];
    // argv[0] stands in when the platform gives no path of the program.
    const std::string self = Platform_ProgramPath(program, sizeof program) != 0 ? program : argv[0];
    if (options.find) return sandbox::RunFind(options, self, argv[0], std::cout, std::cerr);
    if (options.serve) return sandbox::RunServe(options, self, std::cout, std::cerr);
    return sandbox::RunSweep(options, self, std::cout, std::cerr);
  }
  if (!options.compare_module.empty()) {
    return sandbox::RunCompare(options, std::cout, std::cerr, argc > 0 ? argv[0] : nullptr);
  }
  if (options.watch) return sandbox::RunWatch(options, std::cout, std::cerr, argc > 0 ? argv[0] : nullptr);
  return sandbox::RunSandbox(options, std::cout, std::cerr, argc > 0 ? argv[0] : nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // UTF-8 inside the program on every system: on Windows the arguments come from the UTF-16
  // command line, not the ANSI code page.
  if (Platform_Utf8Arguments(&argc, &argv) == 0) {
    sandbox::WriteMessage(std::cerr, "cannot read the command line");
    return sandbox::kExitFailure;
  }
  // Captured only now, because the call above may have replaced both argc and argv.
  return sandbox::RunGuarded(std::cerr, [argc, argv] { return Main(argc, argv); });
}
