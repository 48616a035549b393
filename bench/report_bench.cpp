// The report of a 200,000-beam storm (bench/storm_200k.json: 40 shots into examples/storm.txt's
// splitting laser, 800 frames): the whole run with and without --html side by side, and the
// page's size. The page's own load time is what it reports in its state (load_ms).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "cli/program_outputs.h"
#include "run/diagnostics.h"
#include "run/run.h"

namespace {

void BM_StormRun(benchmark::State& state) {
  const bool report = state.range(0) != 0;
  sandbox::RunRequest request;
  request.scene_path = WPL_SOURCE_DIR "/bench/storm_200k.json";
  request.plugin_path = WPL_PLUGIN_PATH;
  const std::filesystem::path page = std::filesystem::temp_directory_path() / "wpl_storm_200k_report.html";
  if (report) request.html_path = page.string();
  std::string summary;
  for (auto _ : state) {
    sandbox::NoDiagnostics quiet;  // the run's diagnostics are not what is measured
    const sandbox::RunResult result = sandbox::Run(request, sandbox::ProgramOutputs(), quiet);
    if (!result.outcome.Done()) {
      std::string why;
      for (const std::string& message : result.outcome.messages) why += message + "\n";
      state.SkipWithError(why.c_str());
      return;
    }
    summary = result.summary;
  }
  const std::size_t split = summary.find("beams by splitting");
  if (split != std::string::npos) {
    state.counters["beams"] = std::stod(summary.substr(summary.find_first_of("0123456789", split)));
  }
  if (report) {
    state.counters["report_MB"] = static_cast<double>(std::filesystem::file_size(page)) / 1e6;
    state.SetLabel(page.string());
  }
}
BENCHMARK(BM_StormRun)->ArgName("html")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
