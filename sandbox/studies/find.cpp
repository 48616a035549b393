#include "studies/find.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "run/goal_margins.h"
#include "run/teller.h"
#include "studies/exit_codes.h"
#include "studies/figure_number.h"
#include "studies/find_search.h"
#include "studies/interrupt_guard.h"
#include "studies/private_folder.h"

namespace sandbox {
namespace {

// Added to a goal's shortfall for each run it failed in (before the mean over the runs), so a goal
// that fails at a margin of 0 (a strict comparison met exactly) still falls short.
constexpr double kFailedRunShare = 0.01;

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text.append(text.empty() ? "" : " ").append(word);
  return text;
}

class Searcher {
 public:
  Searcher(const FindRequest& request, Diagnostics& diagnostics, const std::string& folder)
      : request_(request), diagnostics_(diagnostics), teller_(diagnostics), folder_(folder) {}

  FindResult Run() {
    SearchProblem problem;
    problem.start = StartPoint(request_.space);
    // The start's runs tell the goals (the scene's, then the command line's): a constraint each.
    std::vector<double> values;
    if (!Constrain(problem.start, values)) return Ended();
    if (scales_.empty()) {
      teller_.Message("--find needs goals: --expect GOAL, or the scene's \"expect\" list");
      result_.outcome = Outcome{OutcomeKind::BadInput, teller_.TakeMessages()};
      return Ended();
    }
    problem.constraints = scales_.size();
    problem.objective = [this](const std::vector<double>& u) {
      return ChangeOf(request_.space, ValuesAt(request_.space, u));
    };
    problem.constrain = [this](const std::vector<double>& u, std::vector<double>& values) {
      return Constrain(u, values);
    };
    // Points already run cost no runs: the search may come back to a point rounding gave before.
    problem.max_evaluations = static_cast<int>(std::min<std::size_t>(1'000'000, 20 * request_.budget + 100));
    Search(problem);
    return Ended();
  }

 private:
  FindResult Ended() {
    if (request_.progress && result_.runs > 0) std::fprintf(stderr, "\n");
    if (!failed_ && Platform_Interrupted() != 0) result_.outcome = Outcome{OutcomeKind::Failed, {}};
    result_.seeds = Seeds();
    return result_;
  }

  std::size_t Seeds() const { return std::max<std::size_t>(1, request_.seeds.size()); }

  bool Constrain(const std::vector<double>& u, std::vector<double>& values) {
    const std::vector<double> point = ValuesAt(request_.space, u);
    const std::vector<std::string> settings = SettingsOf(request_.space, point);
    const std::string key = Joined(settings);
    auto known = points_.find(key);
    if (known == points_.end()) {
      if (failed_ || Platform_Interrupted() != 0 || result_.runs + Seeds() > request_.budget) return false;
      std::optional<FoundPoint> found = RunPoint(point, settings);
      if (!found) return false;
      known = points_.emplace(key, *found).first;
      Consider(known->second);
    }
    const FoundPoint& found = known->second;
    values.resize(found.goals.size());
    for (std::size_t g = 0; g < found.goals.size(); ++g) {
      // A goal met in every run: minus its worst margin (over its scale); else how far it fell short.
      const GoalStanding& standing = found.goals[g];
      values[g] = standing.passed == found.runs ? -standing.worst_margin / scales_[g] : standing.shortfall;
    }
    return true;
  }

  // Each goal's margin scale, from its text as the verdicts give it.
  bool ReadScales(const std::vector<GoalVerdict>& verdicts) {
    if (!scales_.empty() || verdicts.empty()) return scales_.size() == verdicts.size();
    for (const GoalVerdict& verdict : verdicts) {
      Goal goal;
      if (ParseGoal(verdict.text, goal)) return false;
      scales_.push_back(MarginScale(goal));
    }
    return true;
  }

  // The point's runs: its first seed, and only when every goal passed there, its other seeds all
  // at once on the pool. None when a run failed (told) or the search was interrupted.
  std::optional<FoundPoint> RunPoint(const std::vector<double>& point,
                                     const std::vector<std::string>& settings) {
    std::vector<PooledRun> runs;
    if (request_.seeds.empty()) runs.push_back({request_.arguments(settings, nullptr), {}, false});
    for (const std::uint32_t& seed : request_.seeds)
      runs.push_back({request_.arguments(settings, &seed), {}, false});
    FoundPoint found;
    found.values = point;
    found.settings = settings;
    found.change = ChangeOf(request_.space, point);
    ++result_.points;
    if (!RunBatch(runs, 0, 1) || !Judge(runs[0], found)) return std::nullopt;
    if (found.passed && runs.size() > 1) {
      if (!RunBatch(runs, 1, runs.size())) return std::nullopt;
      for (std::size_t r = 1; r < runs.size(); ++r) {
        if (!Judge(runs[r], found)) return std::nullopt;
      }
    }
    found.shortfall = 0;
    for (GoalStanding& standing : found.goals) {
      standing.shortfall /= static_cast<double>(found.runs);
      found.shortfall += standing.shortfall;
    }
    return found;
  }

  // Runs [from, to) at once; false when interrupted.
  bool RunBatch(std::vector<PooledRun>& runs, std::size_t from, std::size_t to) {
    std::vector<PooledRun> batch(std::make_move_iterator(runs.begin() + static_cast<std::ptrdiff_t>(from)),
                                 std::make_move_iterator(runs.begin() + static_cast<std::ptrdiff_t>(to)));
    PoolSettings pool = request_.pool;
    pool.folder = folder_;
    RunOnWorkers(pool, batch, [](std::size_t) {});
    std::move(batch.begin(), batch.end(), runs.begin() + static_cast<std::ptrdiff_t>(from));
    if (Platform_Interrupted() != 0) return false;
    result_.runs += batch.size();
    return true;
  }

  // One run's verdicts into the point; false (told) when the run failed.
  bool Judge(const PooledRun& run, FoundPoint& found) {
    const RunReply& reply = run.reply;
    const std::vector<GoalVerdict>& verdicts = reply.goals;
    if (run.over_time || OutcomeOfExitCode(reply.code) != OutcomeKind::Done || !reply.figures ||
        !ReadScales(verdicts)) {
      Fail(run);
      return false;
    }
    if (found.goals.empty()) {
      for (const GoalVerdict& verdict : verdicts) found.goals.push_back({verdict.text, 0, verdict.margin, 0});
    }
    ++found.runs;
    found.passed = true;
    for (std::size_t g = 0; g < verdicts.size(); ++g) {
      GoalStanding& standing = found.goals[g];
      standing.passed += verdicts[g].pass ? 1 : 0;
      standing.worst_margin = std::min(standing.worst_margin, verdicts[g].margin);
      if (!verdicts[g].pass)
        standing.shortfall += std::max(0.0, -verdicts[g].margin) / scales_[g] + kFailedRunShare;
      found.passed = found.passed && standing.passed == found.runs;
    }
    return true;
  }

  // Keeps the best point so far: a passing one of the smallest change, else the nearest to passing.
  void Consider(const FoundPoint& found) {
    std::optional<FoundPoint>& best = result_.best;
    const bool better = !best || (found.passed && (!best->passed || found.change < best->change)) ||
                        (!found.passed && !best->passed && found.shortfall < best->shortfall);
    if (found.passed && result_.runs_to_first_pass == 0) result_.runs_to_first_pass = result_.runs;
    if (better) best = found;
    if (request_.progress) ShowProgress();
  }

  void ShowProgress() const {
    const FoundPoint& best = *result_.best;
    const std::string standing = best.passed ? "passes, change " + FigureNumber(best.change)
                                             : "nearest to passing, short by " + FigureNumber(best.shortfall);
    std::fprintf(stderr, "\rfind: %zu of at most %zu runs; best so far %s   ", result_.runs, request_.budget,
                 standing.c_str());
    std::fflush(stderr);
  }

  void Fail(const PooledRun& run) {
    failed_ = true;
    diagnostics_.Text(run.reply.err);
    const std::string args = Joined(run.args);
    teller_.Message(
        "the run " + args +
        (run.over_time
             ? " took longer than " +
                   std::to_string(
                       std::chrono::duration_cast<std::chrono::seconds>(request_.pool.time_limit).count()) +
                   " s and was ended"
             : " failed (exit code " + std::to_string(run.reply.code) + ")"));
    const OutcomeKind child = run.over_time ? OutcomeKind::Failed : OutcomeOfExitCode(run.reply.code);
    result_.outcome = Outcome{child == OutcomeKind::BadInput ? OutcomeKind::BadInput : OutcomeKind::Failed,
                              teller_.TakeMessages()};
  }

  const FindRequest& request_;
  Diagnostics& diagnostics_;
  Teller teller_;
  std::string folder_;
  std::map<std::string, FoundPoint> points_;
  std::vector<double> scales_;  // of each goal
  FindResult result_;
  bool failed_ = false;
};

}  // namespace

FindResult Find(const FindRequest& request, Diagnostics& diagnostics) {
  PrivateFolder folder("laser-sandbox-find-");
  if (folder.Path().empty()) {
    Teller teller(diagnostics);
    teller.Message("cannot make a folder for the runs' output");
    return FindResult{Outcome{OutcomeKind::Failed, teller.TakeMessages()}, {}, 0, 0, 0, 1};
  }
  FindResult result;
  {
    const InterruptGuard guard;
    Searcher searcher(request, diagnostics, folder.Path().string());
    result = searcher.Run();
    folder.Remove();
  }
  return result;
}

}  // namespace sandbox
