#pragma once
// What each laser parameter does, for a designer: its unit, kind, default, sensible range and the
// parameters it works with. The class's own listing (--print-params) stays the engine's.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

class vexObjClass;

namespace sandbox {

struct SensibleBounds {
  double low = 0;
  double high = 0;
};

// What a designer would try for a numeric parameter: its bounds, and the range as --describe
// words it ("0 (no splash) to 10").
struct SensibleRange {
  SensibleBounds bounds;
  const char* text = "";
};

// The sensible range of the parameter key (any case); none for texts, colors and codes such as
// materials.
std::optional<SensibleRange> SensibleRangeOf(const std::string& key);
bool Within(double value, const SensibleBounds& bounds);

// A parameter of a class as a control shows it: its value as the class writes it, its kind
// ("integer", "float", "color", "text", "vector"), its unit and its sensible range.
struct ParamFacts {
  std::string key;
  std::string value;
  std::string kind;
  std::string unit;                      // empty: none described
  std::optional<SensibleBounds> bounds;  // none for texts, colors and codes
  std::string range;                     // the bounds as --describe words them
};

// Every parameter of cls, in the class's order (its listing's).
std::vector<ParamFacts> ParamFactsOf(vexObjClass& cls);

// Describes every parameter of cls (a freshly made class: its values are the defaults), or only
// key. False, with the message in error, for a key that is no parameter.
bool DescribeParams(vexObjClass& cls, const std::string& key, std::ostream& out, std::string& error);

}  // namespace sandbox
