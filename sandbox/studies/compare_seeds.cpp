/*
 * Runs A and B on every seed in turn and keeps each run's tally and goal verdicts in memory. The
 * tallies then become rows, one per compared figure, holding both sides' values seed by seed; each
 * row is printed as two means, their difference and the number of seeds in which B was ahead.
 * Position s means the same seed on both sides throughout, and the pairwise count depends on it.
 * The first run that fails ends the whole comparison before anything is printed to out.
 */
#include "studies/compare_seeds.h"

#include <algorithm>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>

#include "run/figure_table.h"
#include "run/goal_verdicts.h"
#include "run/goals.h"
#include "run/run.h"
#include "run/run_figures.h"
#include "run/teller.h"
#include "studies/figure_number.h"

namespace sandbox {
namespace {

constexpr int kColumnWidth = 12;

// The runs of both sides tell the same warnings once per seed: each text once.
class OnceDiagnostics : public Diagnostics {
 public:
  // Keeps a reference, so the wrapped diagnostics must outlive this object.
  explicit OnceDiagnostics(Diagnostics& to) : to_(to) {}
  // insert reports true only for a text not seen before. The match is exact: two warnings that
  // differ in one digit are both passed on.
  void Text(std::string_view text) override {
    if (told_.insert(std::string(text)).second) to_.Text(text);
  }
  // Not filtered: a repeated message is passed on each time.
  void Message(std::string_view text) override { to_.Message(text); }

 private:
  Diagnostics& to_;
  std::set<std::string> told_;
};

// One figure's value in each seed, for each side; none where the run has none (a target that
// survived has no time destroyed).
struct Row {
  std::string label;
  Better better = Better::kNeither;
  bool time = false;  // seconds, ahead when sooner
  // Equal in length, with a[s] and b[s] from the same seed; a missing value keeps its empty slot,
  // since dropping it would shift later seeds out of step.
  std::vector<std::optional<double>> a, b;
};

// Averages only the values present and reports how many there were: 2, none, 4 gives 3 with a
// count of 2. With no value at all it returns none instead of dividing by zero.
std::optional<double> Mean(const std::vector<std::optional<double>>& values, std::size_t& count) {
  double sum = 0;
  count = 0;
  for (const std::optional<double>& value : values) {
    if (!value) continue;
    sum += *value;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / static_cast<double>(count);
}

// B ahead in a seed: a figure better its way; for a time destroyed, B destroyed the target and A
// did not, or B sooner.
// A friend's time destroyed is better later: B ahead when it kept the friend A lost, or lost it later.
bool Ahead(Better better, const std::optional<double>& a, const std::optional<double>& b, bool time) {
  // A friend's time: A lost it at 5 and B at 8, or B never did, puts B ahead; if A never lost it,
  // B cannot be.
  if (time && better == Better::kMore) return a && (!b || *b > *a);
  if (!b) return false;
  // Only B has a value here. For a foe that means B destroyed what A left standing, so B is ahead;
  // for a target of neither role it counts for nothing.
  if (!a) return better == Better::kLess;
  // A tie is not ahead, so 3 against 3 gives false. The conditional binds looser than &&, so
  // kNeither falls to the second half and gives false too.
  return better == Better::kMore ? *b > *a : better == Better::kLess && *b < *a;
}

// Meant for rows with a better direction; WriteRow returns before calling it for kNeither, which
// would otherwise read as "fewer" or "sooner".
const char* Way(Better better, bool time) {
  if (time) return better == Better::kMore ? "later" : "sooner";
  return better == Better::kMore ? "more" : "fewer";
}

// Needs at least one tally on each side, since front() is read, and as many in b as in a; the
// caller returns early on an empty seed list.
std::vector<Row> RowsOf(const std::vector<RunTally>& a, const std::vector<RunTally>& b) {
  std::vector<Row> rows;
  for (const RunFigure& figure : RunFigureTable()) {
    if (!figure.compared) continue;
    Row row{figure.label, figure.better, false, {}, {}};
    for (std::size_t s = 0; s < a.size(); ++s) {
      row.a.push_back(static_cast<double>(figure.read(a[s].stats)));
      row.b.push_back(static_cast<double>(figure.read(b[s].stats)));
    }
    rows.push_back(row);
  }
  // The first seed fixes how many targets there are, with their labels and roles; the same t then
  // indexes every other seed's tally, so all seeds must list the same targets in the same order.
  const std::size_t targets = std::min(a.front().targets.size(), b.front().targets.size());
  for (std::size_t t = 0; t < targets; ++t) {
    for (const TargetFigure& figure : TargetFigureTable()) {
      if (!figure.compared) continue;
      const TargetState& target = a.front().targets[t];
      Row row{TargetFigureLabel(figure, target), BetterFor(figure, target.role), false, {}, {}};
      for (std::size_t s = 0; s < a.size(); ++s) {
        row.a.push_back(static_cast<double>(figure.read(a[s].targets[t])));
        row.b.push_back(static_cast<double>(figure.read(b[s].targets[t])));
      }
      rows.push_back(row);
    }
    const TargetRole role = a.front().targets[t].role;
    // A foe is better destroyed early and a friend late; any other role gets a time but no
    // judgement.
    const Better sooner = role == TargetRole::kFoe      ? Better::kLess
                          : role == TargetRole::kFriend ? Better::kMore
                                                        : Better::kNeither;
    Row row{"destroyed " + TargetLabel(a.front().targets[t]) + " (s)", sooner, true, {}, {}};
    for (std::size_t s = 0; s < a.size(); ++s) {
      row.a.push_back(FiguresOf(a[s], 0).targets[t].destroyed_at);
      row.b.push_back(FiguresOf(b[s], 0).targets[t].destroyed_at);
    }
    rows.push_back(row);
  }
  return rows;
}

// The count is shown only when some seeds lack a value: 10, none, 14 gives the mean 12 followed by
// "in 2", while no values give "-".
std::string MeanText(const std::vector<std::optional<double>>& values) {
  std::size_t count = 0;
  const std::optional<double> mean = Mean(values, count);
  if (!mean) return "-";
  std::string text = FigureNumber(*mean);
  if (count != values.size()) text += " in " + std::to_string(count);
  return text;
}

void WriteRow(std::ostream& out, const Row& row) {
  WriteLabel(out, row.label);
  std::size_t count_a = 0, count_b = 0;
  const std::optional<double> a = Mean(row.a, count_a);
  const std::optional<double> b = Mean(row.b, count_b);
  std::string difference = "-";
  // Each mean covers its own side's seeds, so this is not an average of paired differences: A with
  // 10 and none, B with 20 and 30, gives 25 - 10, shown as +15.
  if (a && b) {
    difference = *b > *a ? "+" : "";
    difference += FigureNumber(*b - *a);
  }
  out << std::setw(kColumnWidth) << MeanText(row.a) << std::setw(kColumnWidth) << MeanText(row.b)
      << std::setw(kColumnWidth) << difference << "  ";
  if (row.better == Better::kNeither) {
    out << "-\n";
    return;
  }
  // Counted over all seeds, including those where a side has no value. Ties count for neither
  // side, so "1 of 3" does not mean that A was ahead in the other two.
  std::size_t ahead = 0;
  for (std::size_t s = 0; s < row.a.size(); ++s)
    ahead += Ahead(row.better, row.a[s], row.b[s], row.time) ? 1 : 0;
  out << ahead << " of " << row.a.size() << " (" << Way(row.better, row.time) << ")\n";
}

std::string Passed(const std::vector<bool>& passed) {
  return std::to_string(std::count(passed.begin(), passed.end(), true)) + " of " +
         std::to_string(passed.size());
}

}  // namespace

Comparison CompareOverSeeds(const RunRequest& request, const std::string& module_b,
                            const std::vector<std::uint32_t>& seeds, const std::string& seeds_text,
                            std::ostream& out, Diagnostics& diagnostics) {
  OnceDiagnostics once(diagnostics);
  Teller teller(once);
  std::vector<RunTally> tallies[2];
  std::vector<bool> passed[2];
  std::vector<std::vector<GoalVerdict>> verdicts[2];
  // Set once any run has goals; without it the goal lines are left out.
  bool goals = false;
  for (const std::uint32_t seed : seeds) {
    for (int side = 0; side < 2; ++side) {
      RunRequest one = request;
      one.png_path.clear();
      one.html_path.clear();
      one.seed = seed;
      if (side == 1) one.module_path = module_b;
      RunResult result = Run(one, {}, once);  // writes nothing
      if (!result.outcome.Done()) {
        Outcome outcome = result.outcome;
        teller.Message(std::string("the run with ") + (side == 0 ? "module A" : "module B") + " (seed " +
                       std::to_string(seed) + ") failed");
        for (std::string& message : teller.TakeMessages()) outcome.messages.push_back(std::move(message));
        return {outcome, true};
      }
      goals = goals || !result.goals.empty();
      // One entry per seed goes into each of the three lists, which keeps their indexes in step.
      // The tally is moved out last and is not read from result again.
      passed[side].push_back(AllPassed(result.goals));
      verdicts[side].push_back(result.goals);
      tallies[side].push_back(std::move(result.tally));
    }
  }
  // Everything below reads front(), which is undefined on an empty list; no seeds gives the
  // default result and prints nothing.
  if (seeds.empty()) return {};

  // The heading's scene, module and frame count are those of A's run on the first seed.
  const RunTally& a = tallies[0].front();
  out << "laser-sandbox compare over seeds " << seeds_text << " (" << seeds.size()
      << (seeds.size() == 1 ? " seed" : " seeds") << ")\n";
  WriteLabel(out, "scene");
  out << a.info.scene << "\n";
  WriteLabel(out, "A");
  out << a.info.module << "\n";
  WriteLabel(out, "B");
  out << tallies[1].front().info.module << "\n";
  WriteLabel(out, "frames run");
  out << a.stats.frames_run << " ("
      << FigureNumber(static_cast<double>(a.info.time_per_frame) * a.stats.frames_run) << " s)\n";
  WriteLabel(out, "");
  out << std::setw(kColumnWidth) << "A mean" << std::setw(kColumnWidth) << "B mean" << std::setw(kColumnWidth)
      << "B - A"
      << "  B ahead in\n";
  for (const Row& row : RowsOf(tallies[0], tallies[1])) WriteRow(out, row);
  if (goals) {
    WriteLabel(out, "goals passed");
    out << "A in " << Passed(passed[0]) << " seeds; B in " << Passed(passed[1]) << "\n";
    const std::vector<GoalRuns> each[2] = {GoalsOverRuns(verdicts[0]), GoalsOverRuns(verdicts[1])};
    WriteLabel(out, "each goal (runs)");
    out << "A " << PassCounts(each[0]) << "; B " << PassCounts(each[1]) << "\n";
    const std::string names = GoalNames(each[1]);
    if (!names.empty()) out << "  goals: " << names << "\n";
    for (int side = 0; side < 2; ++side) {
      // A side with no failures gets no list; all_of is true for an empty range, so a side without
      // goals is skipped as well.
      if (std::all_of(each[side].begin(), each[side].end(),
                      [](const GoalRuns& g) { return g.failures.empty(); }))
        continue;
      out << "  " << (side == 0 ? "A" : "B") << " failed:\n";
      WriteFailures(out, each[side], "    ");
    }
  }
  // Live blocks are summed, so one left over in a single run still shows. Warnings take the
  // largest count of one run, since the same ones return with each seed: 2 in every run over 20
  // seeds prints 2, not 80.
  std::size_t live = 0, warnings = 0;
  for (const std::vector<RunTally>& side : tallies) {
    for (const RunTally& tally : side) {
      live += tally.info.live_blocks;
      warnings = std::max(warnings, tally.info.warnings);
    }
  }
  WriteLabel(out, "live tracked blocks");
  out << live << " at exit\n";
  WriteLabel(out, "warnings");
  out << warnings << " in a run at most\n";
  // B, the module tried, decides on every seed; A's goals are counted beside it.
  return {{}, std::all_of(passed[1].begin(), passed[1].end(), [](bool p) { return p; })};
}

}  // namespace sandbox
