/*
 * Lets tests run the whole sandbox inside their own process, with its two output streams caught as
 * strings, and read single figures back out of the summary text.
 */
#include "sandbox_run.h"

#include <sstream>

namespace wpl::testing {

sandbox::Options BaseOptions() {
  sandbox::Options options;
  options.plugin_path = WPL_PLUGIN_PATH;
  options.png_path.clear();
  return options;
}

SandboxResult RunInProcess(const sandbox::Options& options) {
  std::ostringstream out;
  std::ostringstream err;
  SandboxResult result;
  result.code = sandbox::RunSandbox(options, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

SandboxResult RunBuiltInWithEvents(const std::string& events_path) {
  sandbox::Options options = BaseOptions();
  options.events_path = events_path;
  options.events_draw = true;
  return RunInProcess(options);
}

// The first line holding the label and a space decides: from "beams 42" the label "beams" gives
// 42. A missing label or number gives -1, so a figure that is itself -1 reads the same.
long long SummaryFigure(const std::string& summary, const std::string& label) {
  std::istringstream lines(summary);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(label + " ");
    if (at == std::string::npos) continue;
    const std::size_t digits = line.find_first_of("-0123456789", at + label.size());
    if (digits == std::string::npos) return -1;
    return std::stoll(line.substr(digits));
  }
  return -1;
}

std::string ExamplePath(const std::string& name) {
  return std::string(WPL_SOURCE_DIR) + "/examples/" + name;
}

}  // namespace wpl::testing
