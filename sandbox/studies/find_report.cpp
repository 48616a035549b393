/*
 * Turns the result of a search into text on the caller's stream. WriteFindReport chooses its
 * heading by whether there is a best point and whether that point passed, then hands the point to
 * WriteValues and WriteGoals for the two tables. SetLine and ShellWord turn the point's settings
 * into words that can be pasted into a shell. The figures are formatted here, not computed again.
 */
#include "studies/find_report.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <string_view>

#include "studies/figure_number.h"

namespace sandbox {
namespace {

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Names are shown as typed, up to the '=', so a component keeps the number the user gave it.
// point.values runs parallel to the ranges, one value for each.
void WriteValues(std::ostream& out, const FindRequest& request, const FoundPoint& point) {
  std::size_t width = 0;
  for (const VaryRange& range : request.space.ranges) width = std::max(width, range.text.find('='));
  for (std::size_t i = 0; i < request.space.ranges.size(); ++i) {
    const VaryRange& range = request.space.ranges[i];
    const std::string name = range.text.substr(0, range.text.find('='));
    out << "  " << std::left << std::setw(static_cast<int>(width)) << name << std::right << "  "
        << FigureNumber(range.start) << " -> " << FigureNumber(point.values[i]) << "  ("
        << FigureNumber(range.low) << ".." << FigureNumber(range.high)
        << (range.integer ? ", whole numbers" : "") << ")\n";
  }
}

// runs is the number of runs the point was judged on, which is 1 when it failed on its first of
// several seeds, so a goal reads "pass" only if it passed in all of them.
void WriteGoals(std::ostream& out, const FoundPoint& point, std::size_t runs) {
  std::size_t width = 0;
  for (const GoalStanding& goal : point.goals) width = std::max(width, goal.text.size());
  out << "goals: worst margin over the runs, runs passed\n";
  for (const GoalStanding& goal : point.goals) {
    out << "  " << (goal.passed == runs ? "pass" : "FAIL") << "  " << std::left
        << std::setw(static_cast<int>(width)) << goal.text << std::right << "  " << std::setw(8)
        << FigureNumber(goal.worst_margin) << "  " << goal.passed << " of " << runs << "\n";
  }
}

}  // namespace

std::string ShellWord(const std::string& text) {
  // Empty text counts as not plain, since it would vanish from the command line; it becomes ''.
  // The unsigned char parameter keeps isalnum defined for bytes above 127.
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 ||
           std::string_view("-_=./,:+@%").find(static_cast<char>(c)) != std::string_view::npos;
  });
  if (plain) return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string SetLine(const std::vector<std::string>& settings) {
  std::string line;
  for (const std::string& setting : settings)
    line.append(line.empty() ? "" : " ").append("--set " + ShellWord(setting));
  return line;
}

void WriteFindReport(std::ostream& out, const FindRequest& request, const FindResult& result,
                     const std::string& seeds, const std::string& repeat) {
  const std::string over = seeds.empty() ? "the scene's seed" : "seeds " + seeds;
  const std::string took =
      Plural(result.runs, "run", "runs") + " (" + Plural(result.points, "point", "points") + ")";
  // Find starts a point only if the budget covers a run for every seed, so a budget of 5 with 10
  // seeds ends here.
  if (!result.best) {
    out << "laser-sandbox find: no runs were made (a budget of " << request.budget << " runs)\n";
    return;
  }
  const FoundPoint& best = *result.best;
  if (best.passed) {
    out << "laser-sandbox find: values that pass every goal on " << over << ", found in " << took << "\n";
  } else {
    out << "laser-sandbox find: no values passed every goal on " << over << " in " << took << "\n";
    out << "best found (nearest to passing):\n";
  }
  out << "change from the module file " << FigureNumber(best.change)
      << " (each change over its range's width; the Euclidean norm)\n";
  WriteValues(out, request, best);
  WriteGoals(out, best, best.runs);
  if (!best.passed) {
    for (const GoalStanding& goal : best.goals) {
      if (goal.passed != best.runs)
        out << "held back by: " << goal.text << " (passed in " << goal.passed << " of " << best.runs
            << " runs, worst margin " << FigureNumber(goal.worst_margin) << ")\n";
    }
  } else if (result.runs_to_first_pass != result.runs) {
    // Left out when the two counts are equal, as the heading has given that number already.
    out << "first passing values after " << Plural(result.runs_to_first_pass, "run", "runs") << "\n";
  }
  out << "settings: " << SetLine(best.settings) << "\n";
  out << "repeat:   " << repeat << "\n";
}

}  // namespace sandbox
