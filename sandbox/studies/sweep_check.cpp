#include "studies/sweep_check.h"

#include <algorithm>
#include <sstream>

#include "../../_INCLUDE/zorModule.h"
#include "formats/describe.h"
#include "formats/nearest_key.h"
#include "formats/settings.h"
#include "run/run.h"

namespace sandbox {
namespace {

struct SweepValue {
  std::size_t sweep = 0;  // index into the sweeps
  std::string key;
  std::string value;
};

// A command of the request alone: no frames, no files written.
RunRequest CommandOf(const RunRequest& request) {
  RunRequest command = SourcesOnly(request);
  command.settings = request.settings;
  return command;
}

// The laser's parameter names, from the class's own list of its parameters (without --module or
// --set, whose faults the sweep reports itself); empty when the plug-in could not tell them.
std::vector<std::string> ParameterNames(const RunRequest& request) {
  RunRequest listing = CommandOf(request);
  listing.module_path.clear();
  listing.settings.clear();
  listing.print_params = true;
  NoDiagnostics quiet;  // the check is the sweep's: the runs tell it again
  const RunResult result = Run(listing, {}, quiet);
  std::vector<std::string> names;
  if (!result.outcome.Done()) return names;
  for (const ParamFacts& param : result.params) names.push_back(param.key);
  return names;
}

// As the module-file reader takes a key: in any case.
bool IsName(const std::string& key, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return CompareKeys(name.c_str(), key.c_str()) == 0; });
}

Outcome Refused(const std::string& sweep, const std::string& message) {
  return Outcome{OutcomeKind::BadInput, {"--sweep " + sweep + ": " + message}};
}

}  // namespace

std::optional<Outcome> CheckSweepValues(const RunRequest& request, const std::vector<std::string>& sweeps) {
  if (sweeps.empty()) return std::nullopt;
  std::vector<SweepValue> values;
  for (std::size_t s = 0; s < sweeps.size(); ++s) {
    const std::string& sweep = sweeps[s];
    const std::size_t eq = sweep.find('=');
    const std::string key = sweep.substr(0, eq);
    std::istringstream list(sweep.substr(eq + 1));
    for (std::string value; std::getline(list, value, ',');) values.push_back({s, key, value});
  }

  const std::vector<std::string> names = ParameterNames(request);
  if (names.empty()) return std::nullopt;
  for (std::size_t s = 0; s < sweeps.size(); ++s) {
    const std::string key = sweeps[s].substr(0, sweeps[s].find('='));
    if (!IsName(key, names))
      return Refused(sweeps[s], key + " is not a parameter" + DidYouMean(NearestKey(key, names)));
  }

  // Every value as one more --set line after the user's own: the reader's error for line N names
  // the value that made it.
  RunRequest check = CommandOf(request);
  check.print_params = true;
  for (const SweepValue& value : values) check.settings.push_back(value.key + "=" + value.value);
  NoDiagnostics quiet;  // the check is the sweep's: the runs tell it again
  const RunResult result = Run(check, {}, quiet);
  if (result.outcome.kind != OutcomeKind::BadInput) return std::nullopt;
  const std::size_t own = request.settings.size();
  for (const std::string& message : result.outcome.messages) {
    for (std::size_t v = 0; v < values.size(); ++v) {
      const std::string where = std::string(kSettingsLabel) + ":" + std::to_string(own + v + 1) + ": ";
      if (message.rfind(where, 0) == 0) return Refused(sweeps[values[v].sweep], message.substr(where.size()));
    }
  }
  return std::nullopt;
}

}  // namespace sandbox
