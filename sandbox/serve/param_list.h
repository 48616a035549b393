#pragma once
// The controls of the live page, one per parameter: the class's own listing of the module file
// (order, key, value text) with each key's kind, unit and sensible range.

#include <nlohmann/json.hpp>
#include <vector>

#include "formats/describe.h"

namespace sandbox {

// [{key, value, kind ("integer", "float", "color", "text", "vector"), unit, low, high, range}];
// low, high and range only for a key with a sensible range.
nlohmann::json ParamList(const std::vector<ParamFacts>& params);

}  // namespace sandbox
