#include "run/goal_verdicts.h"

#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>

namespace sandbox {

void WriteGoalLines(std::ostream& out, const std::vector<GoalVerdict>& verdicts) {
  if (verdicts.empty()) return;
  const auto passed =
      std::count_if(verdicts.begin(), verdicts.end(), [](const GoalVerdict& v) { return v.pass; });
  out << "goals: " << passed << " of " << verdicts.size() << " passed\n";
  std::size_t width = 0;
  for (const GoalVerdict& v : verdicts) width = std::max(width, v.text.size());
  for (const GoalVerdict& v : verdicts) {
    out << "  " << (v.pass ? "pass" : "FAIL") << "  " << std::left << std::setw(static_cast<int>(width))
        << v.text << std::right << "  (" << v.measured << ")\n";
  }
}

nlohmann::json GoalsJson(const std::vector<GoalVerdict>& verdicts) {
  nlohmann::json goals = nlohmann::json::array();
  for (const GoalVerdict& v : verdicts) {
    goals.push_back({{"goal", v.text},
                     {"pass", v.pass},
                     {"value", v.value ? nlohmann::json(*v.value) : nlohmann::json(nullptr)},
                     {"measured", v.measured}});
  }
  return goals;
}

std::string WithGoals(const std::string& figures_line, const std::vector<GoalVerdict>& verdicts) {
  if (verdicts.empty()) return figures_line;
  nlohmann::json j = nlohmann::json::parse(figures_line, nullptr, false);
  if (!j.is_object()) return figures_line;
  j["goals"] = GoalsJson(verdicts);
  for (std::size_t i = 0; i < verdicts.size(); ++i) j["goals"][i]["margin"] = verdicts[i].margin;
  return j.dump() + "\n";
}

}  // namespace sandbox
