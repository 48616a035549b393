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

std::string WithGoals(const std::string& figures_line, const std::vector<GoalVerdict>& verdicts) {
  if (verdicts.empty()) return figures_line;
  nlohmann::json j = nlohmann::json::parse(figures_line, nullptr, false);
  if (!j.is_object()) return figures_line;
  nlohmann::json goals = nlohmann::json::array();
  for (const GoalVerdict& v : verdicts) {
    goals.push_back({{"goal", v.text},
                     {"pass", v.pass},
                     {"value", v.value ? nlohmann::json(*v.value) : nlohmann::json(nullptr)},
                     {"measured", v.measured},
                     {"margin", v.margin}});
  }
  j["goals"] = goals;
  return j.dump() + "\n";
}

bool ReadGoalVerdicts(const std::string& figures_line, std::vector<GoalVerdict>& verdicts) {
  verdicts.clear();
  const nlohmann::json j = nlohmann::json::parse(figures_line, nullptr, false);
  if (!j.is_object()) return false;
  if (!j.contains("goals")) return true;
  try {
    for (const nlohmann::json& g : j.at("goals")) {
      GoalVerdict v;
      v.text = g.at("goal").get<std::string>();
      v.pass = g.at("pass").get<bool>();
      if (!g.at("value").is_null()) v.value = g.at("value").get<double>();
      v.measured = g.at("measured").get<std::string>();
      v.margin = g.value("margin", 0.0);
      verdicts.push_back(v);
    }
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

}  // namespace sandbox
