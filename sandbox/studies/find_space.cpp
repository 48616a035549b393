/*
 * Maps between the --vary texts, the unit cube the search moves in and the --set texts a run
 * takes. ResolveSpace must come first: it checks each range against the laser's listed parameters
 * and fills in the start value, kind and key that the other functions rely on. From there
 * StartPoint gives the first point of the cube, ValuesAt turns a point into rounded parameter
 * values, and SettingsOf and ChangeOf work on those values, not on the cube.
 */
#include "studies/find_space.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "../../_INCLUDE/zorModule.h"
#include "formats/describe.h"
#include "formats/nearest_key.h"
#include "run/run.h"
#include "studies/figure_number.h"

namespace sandbox {
namespace {

// The whole text must be one finite number: "12x", a leading space and a leading plus are refused,
// and isfinite drops the "inf" and "nan" that from_chars accepts.
bool ReadNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && rest == end && std::isfinite(value);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The laser's parameters with their kinds and values, after the module file and the --set values,
// as the class's own listing gives them.
bool ListParameters(const RunRequest& request, std::vector<ParamFacts>& parameters, Outcome& failed) {
  // The listing must show the values the search starts from, so the module, plugin and settings
  // are carried over, while the request's other options stay out of this run.
  RunRequest command;
  command.scene_path = request.scene_path;
  command.module_path = request.module_path;
  command.plugin_path = request.plugin_path;
  command.settings = request.settings;
  command.print_params = true;
  NoDiagnostics silent;  // what the listing run tells is the search's to tell, not its own
  RunResult listed = Run(command, {}, silent);
  if (!listed.outcome.Done()) {
    failed = listed.outcome;
    return false;
  }
  parameters = std::move(listed.params);
  return true;
}

Outcome Refused(const VaryRange& range, const std::string& message) {
  return Outcome{OutcomeKind::BadInput, {"--vary " + range.text + ": " + message}};
}

// One range against the parameter it names; a refusal when it cannot be varied.
std::optional<Outcome> Resolve(const std::vector<ParamFacts>& parameters, VaryRange& range) {
  std::vector<std::string> names;
  const ParamFacts* found = nullptr;
  for (const ParamFacts& parameter : parameters) {
    names.push_back(parameter.key);
    if (CompareKeys(parameter.key.c_str(), range.key.c_str()) == 0) found = &parameter;
  }
  if (found == nullptr)
    return Refused(range, range.key + " is not a parameter" + DidYouMean(NearestKey(range.key, names)));
  // From here on the key has the listing's spelling, which the exact comparisons in ResolveSpace
  // and SettingsOf depend on.
  range.key = found->key;
  const bool many = found->kind == "color" || found->kind == "vector";
  if (found->kind != "integer" && found->kind != "float" && !many)
    return Refused(range, range.key + " is a " + found->kind + ", not a number");
  const std::vector<std::string> words = Words(found->value);
  if (many && range.component < 0)
    return Refused(range, range.key + " has " + std::to_string(words.size()) + " components: vary one, as " +
                              range.key + ".1=LOW..HIGH");
  if (!many && range.component >= 0) return Refused(range, range.key + " is one number, with no components");
  const std::size_t at = many ? static_cast<std::size_t>(range.component) : 0;
  // This check is what lets SettingsOf index a vector's words by component without testing again.
  if (at >= words.size())
    return Refused(range, range.key + " has " + std::to_string(words.size()) + " components, not " +
                              std::to_string(at + 1));
  if (!ReadNumber(words[at], range.start)) return Refused(range, range.key + " has no number to vary");
  // The components of a color are varied in whole numbers, those of a vector in decimals.
  range.integer = found->kind == "integer" || found->kind == "color";
  return std::nullopt;
}

// Rounding makes close points of the search give the same settings, so that Find can answer from a
// point it has already run.
double Rounded(const VaryRange& range, double value) {
  return range.integer ? std::round(value) : RoundedFigure(value);
}

}  // namespace

bool ParseVary(const std::string& text, VaryRange& range, std::string& error) {
  range = VaryRange{};
  range.text = text;
  const std::size_t eq = text.find('=');
  // The search for the dots starts at the '=', so the dot of KEY.N is not in its way. In
  // damage=10..50 the '=' is at 6 and the dots at 9, which leaves "10" and "50" as the bounds.
  const std::size_t dots = text.find("..", eq == std::string::npos ? 0 : eq);
  // Set before the checks so that each early return carries it; success clears it.
  error = "--vary " + text + ": expected KEY=LOW..HIGH (KEY.N for a component), LOW below HIGH";
  if (eq == std::string::npos || eq == 0 || dots == std::string::npos) return false;
  range.key = text.substr(0, eq);
  if (const std::size_t dot = range.key.find('.'); dot != std::string::npos) {
    const std::string n = range.key.substr(dot + 1);
    const auto [rest, fault] = std::from_chars(n.data(), n.data() + n.size(), range.component);
    if (fault != std::errc() || rest != n.data() + n.size() || range.component < 1 || dot == 0) return false;
    // Components count from 1 in the text and from 0 in the range, so color.2 is stored as 1; a
    // negative component means that none was given.
    --range.component;
    range.key.resize(dot);
  }
  // LOW must be strictly below HIGH, because StartPoint and ChangeOf divide by the width of the
  // range.
  if (!ReadNumber(text.substr(eq + 1, dots - eq - 1), range.low) ||
      !ReadNumber(text.substr(dots + 2), range.high) || !(range.low < range.high))
    return false;
  error.clear();
  return true;
}

std::optional<Outcome> ResolveSpace(const RunRequest& request, const std::vector<std::string>& varies,
                                    FindSpace& space) {
  space = FindSpace{};
  // All texts are parsed before the parameters are listed, so a malformed one is refused without
  // that run.
  for (const std::string& text : varies) {
    VaryRange range;
    std::string error;
    if (!ParseVary(text, range, error)) return Outcome{OutcomeKind::BadInput, {error}};
    space.ranges.push_back(range);
  }
  std::vector<ParamFacts> parameters;
  Outcome failed;
  if (!ListParameters(request, parameters, failed)) return failed;
  for (std::size_t i = 0; i < space.ranges.size(); ++i) {
    VaryRange& range = space.ranges[i];
    if (std::optional<Outcome> refused = Resolve(parameters, range)) return refused;
    // Compared after Resolve, when two spellings of one key have become the same. Different
    // components of one key are no duplicates.
    for (std::size_t j = 0; j < i; ++j) {
      if (space.ranges[j].key == range.key && space.ranges[j].component == range.component)
        return Refused(range, "varied twice (also --vary " + space.ranges[j].text + ")");
    }
    // A component cannot be set alone, so the full value text of its parameter is kept for
    // SettingsOf to fill in, once per key however many of its components are varied.
    if (range.component < 0) continue;
    const bool listed = std::any_of(space.vectors.begin(), space.vectors.end(),
                                    [&](const auto& vector) { return vector.first == range.key; });
    for (const ParamFacts& parameter : parameters) {
      if (!listed && parameter.key == range.key) space.vectors.emplace_back(range.key, parameter.value);
    }
  }
  return std::nullopt;
}

// A start of 30 in 10..50 gives 0.5. A start outside its range is moved to the nearest edge, so 60
// gives 1, yet range.start stays 60 and ChangeOf still measures from there.
std::vector<double> StartPoint(const FindSpace& space) {
  std::vector<double> u;
  for (const VaryRange& range : space.ranges)
    u.push_back(std::clamp((range.start - range.low) / (range.high - range.low), 0.0, 1.0));
  return u;
}

std::vector<double> ValuesAt(const FindSpace& space, const std::vector<double>& u) {
  std::vector<double> values;
  for (std::size_t i = 0; i < space.ranges.size(); ++i) {
    const VaryRange& range = space.ranges[i];
    // With whole numbers in 10..50, a u of 0.33 gives 23.2 and a u of 0.335 gives 23.4; both
    // become 23.
    const double value = range.low + std::clamp(u[i], 0.0, 1.0) * (range.high - range.low);
    values.push_back(std::clamp(Rounded(range, value), range.low, range.high));
  }
  return values;
}

// Single numbers come first in the order of the ranges, then one setting for each vector. The
// order is fixed because Find joins these texts into the key by which it knows a point again.
std::vector<std::string> SettingsOf(const FindSpace& space, const std::vector<double>& values) {
  std::vector<std::string> settings;
  for (std::size_t i = 0; i < space.ranges.size(); ++i) {
    const VaryRange& range = space.ranges[i];
    if (range.component < 0) settings.push_back(range.key + "=" + FigureNumber(values[i]));
  }
  for (const auto& [key, text] : space.vectors) {
    std::vector<std::string> words = Words(text);
    for (std::size_t i = 0; i < space.ranges.size(); ++i) {
      const VaryRange& range = space.ranges[i];
      // With "255 0 0" listed and component 1 at 128, the setting's value becomes "255 128 0";
      // components that are not varied keep their listed text.
      if (range.key == key && range.component >= 0) words[range.component] = FigureNumber(values[i]);
    }
    std::string value;
    for (const std::string& word : words) value.append(value.empty() ? "" : " ").append(word);
    settings.push_back(key + "=" + value);
  }
  return settings;
}

double ChangeOf(const FindSpace& space, const std::vector<double>& values) {
  double sum = 0;
  for (std::size_t i = 0; i < space.ranges.size(); ++i) {
    const VaryRange& range = space.ranges[i];
    // Dividing by the width lets parameters of different size weigh alike. From 30 to 42 in 10..50
    // is 0.3 and from 2 to 4 in 0..5 is 0.4, which together make a change of 0.5.
    const double share = (values[i] - range.start) / (range.high - range.low);
    sum += share * share;
  }
  return std::sqrt(sum);
}

}  // namespace sandbox
