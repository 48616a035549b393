#pragma once
// The controls of the live page, one per parameter: the class's own listing of the module file
// (--print-params: order, key, value text) with each key's kind and unit from the descriptions
// (--describe) and the sensible range that --describe gives.

#include <nlohmann/json.hpp>
#include <string>

namespace sandbox {

// [{key, value, kind ("integer", "float", "color", "text", "vector"), unit, low, high, range}];
// low and high only for a key with a sensible range. Lines of neither text that are no
// parameter are passed over.
nlohmann::json ParamList(const std::string& listing, const std::string& descriptions);

}  // namespace sandbox
