#pragma once
// What --find searches: each --vary KEY=LOW..HIGH (KEY.N for the Nth component of a vector or
// color), resolved against the laser's parameters, mapped to the unit cube the search works in
// and back to the settings a run is given. Integers are rounded, other numbers kept to three
// decimals, when a point becomes settings: the values run are the values printed.

#include <optional>
#include <string>
#include <vector>

#include "run/outcome.h"
#include "run/run_request.h"

namespace sandbox {

struct VaryRange {
  std::string text;    // as given: "damage=10..50"
  std::string key;     // as the class names the parameter
  int component = -1;  // of a vector or color, from 0; -1: the parameter is one number
  double low = 0;
  double high = 0;
  bool integer = false;
  double start = 0;  // the module file's value, after the --set values
};

struct FindSpace {
  std::vector<VaryRange> ranges;
  // The text value of each varied vector or color before the search, by key: a setting of one
  // component keeps the others.
  std::vector<std::pair<std::string, std::string>> vectors;
};

// "KEY=LOW..HIGH" or "KEY.N=LOW..HIGH" into range (key, component, low and high only); false
// with "--vary TEXT: ..." in error.
bool ParseVary(const std::string& text, VaryRange& range, std::string& error);

// Each --vary against the laser of request (its module file and --set values): the key a
// parameter (with the nearest one named when not), a number or a component of one, its kind and
// its value. A BadInput or Failed outcome when one is refused or the laser cannot tell.
std::optional<Outcome> ResolveSpace(const RunRequest& request, const std::vector<std::string>& varies,
                                    FindSpace& space);

// The point in the unit cube where each range's value is the module file's (clamped into it).
std::vector<double> StartPoint(const FindSpace& space);
// Each range's value at point u, rounded as it is run.
std::vector<double> ValuesAt(const FindSpace& space, const std::vector<double>& u);
// The settings that give the laser values ("key=value"; a vector's components in one setting).
std::vector<std::string> SettingsOf(const FindSpace& space, const std::vector<double>& values);
// The change from the module file: each range's change over its width, the Euclidean norm of those.
double ChangeOf(const FindSpace& space, const std::vector<double>& values);

}  // namespace sandbox
