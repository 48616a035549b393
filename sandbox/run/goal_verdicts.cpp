/*
 * Words goal verdicts as text or JSON, and gathers those of many runs into one tally per goal.
 * WriteGoalLines and WithGoals take a single run's verdicts, while GoalsOverRuns builds the
 * tallies that PassCounts, GoalNames and WriteFailures put into words. Goals are matched across
 * runs by position, not by text, so the runs must list them in the same order.
 */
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
  // The longest goal text sets the column width, so the measured values line up.
  for (const GoalVerdict& v : verdicts) width = std::max(width, v.text.size());
  for (const GoalVerdict& v : verdicts) {
    out << "  " << (v.pass ? "pass" : "FAIL") << "  " << std::left << std::setw(static_cast<int>(width))
        << v.text << std::right << "  (" << v.measured << ")\n";
    if (!v.pass) out << "        " << CauseText(v) << "\n";
  }
}

nlohmann::json GoalsJson(const std::vector<GoalVerdict>& verdicts) {
  nlohmann::json goals = nlohmann::json::array();
  for (const GoalVerdict& v : verdicts) {
    // A verdict with no value still gets its key, as null, so each entry has the same keys.
    goals.push_back({{"goal", v.text},
                     {"pass", v.pass},
                     {"value", v.value ? nlohmann::json(*v.value) : nlohmann::json(nullptr)},
                     {"measured", v.measured},
                     {"seed", v.seed},
                     {"cause", v.cause}});
  }
  return goals;
}

std::string WithGoals(const std::string& figures_line, const std::vector<GoalVerdict>& verdicts) {
  if (verdicts.empty()) return figures_line;
  // With exceptions off, a malformed line parses to a discarded value. That is not an object, so
  // the line is returned unchanged.
  nlohmann::json j = nlohmann::json::parse(figures_line, nullptr, false);
  if (!j.is_object()) return figures_line;
  j["goals"] = GoalsJson(verdicts);
  // The margin is added only here, as GoalsJson leaves it out. The indexes agree because GoalsJson
  // pushes one entry per verdict, in order.
  for (std::size_t i = 0; i < verdicts.size(); ++i) j["goals"][i]["margin"] = verdicts[i].margin;
  return j.dump() + "\n";
}

std::vector<GoalRuns> GoalsOverRuns(const std::vector<std::vector<GoalVerdict>>& runs) {
  std::vector<GoalRuns> goals;
  if (runs.empty()) return goals;
  // The first run only supplies the goals; its counts start at 0 because the tally loop below
  // visits that run too.
  for (const GoalVerdict& v : runs.front()) goals.push_back({v.text, GoalShortName(v.text), 0, 0, {}});
  for (GoalRuns& goal : goals) {
    const auto same = [&goal](const GoalRuns& other) { return other.name == goal.name; };
    if (std::count_if(goals.begin(), goals.end(), same) > 1) goal.name = goal.goal;
  }
  for (const std::vector<GoalVerdict>& run : runs) {
    // A run with fewer verdicts does not count towards the goals it lacks, and verdicts past the
    // first run's goals are ignored.
    for (std::size_t g = 0; g < goals.size() && g < run.size(); ++g) {
      ++goals[g].runs;
      if (run[g].pass) {
        ++goals[g].passed;
      } else {
        goals[g].failures.push_back(run[g]);
      }
    }
  }
  return goals;
}

std::string PassCounts(const std::vector<GoalRuns>& goals) {
  std::string text;
  for (const GoalRuns& goal : goals) {
    text.append(text.empty() ? "" : ", ")
        .append(goal.name + " " + std::to_string(goal.passed) + "/" + std::to_string(goal.runs));
  }
  return text;
}

std::string GoalNames(const std::vector<GoalRuns>& goals) {
  std::string text;
  for (const GoalRuns& goal : goals) {
    // The separator depends on the text so far, not on the position, so a skipped first goal
    // leaves no leading "; ".
    if (goal.name != goal.goal) text.append(text.empty() ? "" : "; ").append(goal.name + " = " + goal.goal);
  }
  return text;
}

void WriteFailures(std::ostream& out, const std::vector<GoalRuns>& goals, const std::string& indent) {
  for (const GoalRuns& goal : goals) {
    if (goal.failures.empty()) continue;
    std::string seeds;
    // Seeds are listed in run order, so the cause printed last, from failures.front(), belongs to
    // the first seed listed.
    for (const GoalVerdict& v : goal.failures)
      seeds.append(seeds.empty() ? "" : ", ").append(std::to_string(v.seed));
    out << indent << goal.name << (goal.name == goal.goal ? "" : " (" + goal.goal + ")") << " failed in "
        << goal.failures.size() << " of " << goal.runs << (goal.runs == 1 ? " run" : " runs") << ": "
        << (goal.failures.size() == 1 ? "seed " : "seeds ") << seeds << "\n";
    out << indent << "  " << CauseText(goal.failures.front()) << "\n";
  }
}

}  // namespace sandbox
