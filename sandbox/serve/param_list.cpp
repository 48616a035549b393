/*
 * Turns each parameter's facts into one JSON object, in the order given; starting from an explicit
 * array keeps an empty input as [] rather than null.
 */
#include "serve/param_list.h"

namespace sandbox {

nlohmann::json ParamList(const std::vector<ParamFacts>& params) {
  nlohmann::json list = nlohmann::json::array();
  for (const ParamFacts& p : params) {
    nlohmann::json param = {{"key", p.key}, {"value", p.value}, {"kind", p.kind}, {"unit", p.unit}};
    if (p.bounds) {
      param["low"] = p.bounds->low;
      param["high"] = p.bounds->high;
      param["range"] = p.range;
    }
    list.push_back(param);
  }
  return list;
}

}  // namespace sandbox
