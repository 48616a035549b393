/*
 * Runs module A and then module B on copies of one request, and joins their results into one
 * picture, one report page and one text summary. The runs write neither file themselves: they
 * gather the material in memory, and it is combined once both are done. Output paths are checked
 * before the first run, and the summary goes to out only after the files are written, so a failure
 * at any step leaves out without a summary. Messages about a failure travel back in the outcome.
 */
#include "studies/compare.h"

#include <iomanip>
#include <sstream>

#include "picture/picture.h"
#include "report/report_writer.h"
#include "run/figure_table.h"
#include "run/goal_verdicts.h"
#include "run/output_check.h"
#include "run/run.h"
#include "run/target_fate.h"
#include "run/teller.h"

namespace sandbox {
namespace {

constexpr int kColumnWidth = 12;

// Writes A, B and B - A as three columns. Only a positive difference needs its sign added: 3 and 5
// give +2, 5 and 3 give -2, equal values give 0.
void Figures(std::ostream& out, const std::string& label, std::int64_t a, std::int64_t b) {
  WriteLabel(out, label);
  // Built as one text first, because setw pads only the next item written: a sign sent by itself
  // would take the whole column width.
  std::ostringstream difference;
  if (b - a > 0) difference << '+';
  difference << b - a;
  out << std::setw(kColumnWidth) << a << std::setw(kColumnWidth) << b << std::setw(kColumnWidth)
      << difference.str() << "\n";
}

void WriteComparison(std::ostream& out, const RunTally& a, const RunTally& b, const std::string& picture,
                     const std::string& report) {
  out << "laser-sandbox compare\n";
  WriteLabel(out, "scene");
  out << a.info.scene << "\n";
  WriteLabel(out, "A");
  out << a.info.module << "\n";
  WriteLabel(out, "B");
  out << b.info.module << "\n";
  WriteLabel(out, "frames run");
  out << a.stats.frames_run << " (" << static_cast<double>(a.info.time_per_frame) * a.stats.frames_run
      << " s)\n";
  WriteLabel(out, "");
  out << std::setw(kColumnWidth) << "A" << std::setw(kColumnWidth) << "B" << std::setw(kColumnWidth)
      << "B - A"
      << "\n";
  for (const RunFigure& figure : RunFigureTable()) {
    if (figure.compared) Figures(out, figure.label, figure.read(a.stats), figure.read(b.stats));
  }
  // Targets are paired by index and the shorter list ends the loop: with 3 targets in A and 2 in
  // B, only the first two are shown.
  for (std::size_t t = 0; t < a.targets.size() && t < b.targets.size(); ++t) {
    for (const TargetFigure& figure : TargetFigureTable()) {
      if (figure.compared)
        Figures(out, TargetFigureLabel(figure, a.targets[t]), figure.read(a.targets[t]),
                figure.read(b.targets[t]));
    }
    WriteLabel(out, "  " + TargetLabel(a.targets[t]));
    out << "A " << TargetFate(a, t) << "; B " << TargetFate(b, t) << "\n";
  }
  WriteLabel(out, "picture");
  out << (picture.empty() ? "none" : picture + " (A on the left, B on the right)") << "\n";
  if (!report.empty()) {
    WriteLabel(out, "report");
    out << report << " (A and B on one timeline)\n";
  }
  WriteLabel(out, "live tracked blocks");
  out << a.info.live_blocks + b.info.live_blocks << " at exit\n";
  WriteLabel(out, "warnings");
  out << a.info.warnings + b.info.warnings << "\n";
}

}  // namespace

Comparison Compare(const RunRequest& request, const RunOutputs& outputs, const std::string& module_b,
                   std::ostream& out, Diagnostics& diagnostics) {
  Teller teller(diagnostics);
  // Each failing return sets goals_passed to true, so a caller must look at the outcome before it
  // trusts that flag.
  const auto failed = [&teller](const std::string& message) {
    return Comparison{teller.End(OutcomeKind::Failed, message), true};
  };
  // The picture and the page are written once, for both runs.
  std::string error;
  if (const OutcomeKind checked = CheckOutputs(
          {{request.png_path, "the picture"}, {request.html_path, "the report page"}},
          {{request.scene_path, "the scene"}, {request.module_path, "module A"}, {module_b, "module B"}},
          error);
      checked != OutcomeKind::Done) {
    teller.Message(error);
    return {Outcome{checked, teller.TakeMessages()}, true};
  }
  RunResult runs[2];
  for (int side = 0; side < 2; ++side) {
    // A fresh copy for each side, so that B's module path and the cleared output paths never reach
    // the caller's request, whose paths are still needed below.
    RunRequest one = request;
    one.png_path.clear();
    one.html_path.clear();  // one page with both runs, below
    one.gather_picture = !request.png_path.empty();
    one.gather_page = !request.html_path.empty();
    if (side == 1) one.module_path = module_b;
    runs[side] = Run(one, outputs, diagnostics);  // the comparison replaces the two summaries
    if (!runs[side].outcome.Done()) {
      // The run's own outcome is kept, with its kind and messages; the line naming the side is
      // added after them. When A fails, B is not run.
      Outcome outcome = runs[side].outcome;
      teller.Message(std::string("the run with ") + (side == 0 ? "module A" : "module B") + " failed");
      for (std::string& message : teller.TakeMessages()) outcome.messages.push_back(std::move(message));
      return {outcome, true};
    }
  }
  if (!request.png_path.empty() &&
      !WriteComparePicture(request.png_path, runs[0].scene, runs[0].picture, runs[0].labels, runs[1].picture,
                           runs[1].labels, error)) {
    return failed(error);
  }
  if (!request.html_path.empty()) {
    std::vector<ReportRun> pages;
    for (int side = 0; side < 2; ++side) {
      // The page is moved out, so runs[side].page must not be read after this; the tally is a
      // separate member and still serves the label and the summary.
      pages.push_back(std::move(runs[side].page));
      pages.back().label = std::string(side == 0 ? "A: " : "B: ") + runs[side].tally.info.module;
    }
    if (!WriteReportPage(request.html_path, runs[0].scene, pages, error)) return failed(error);
  }
  WriteComparison(out, runs[0].tally, runs[1].tally, request.png_path, request.html_path);
  for (int side = 0; side < 2; ++side) {
    if (runs[side].goals.empty()) continue;
    out << (side == 0 ? "A " : "B ");
    WriteGoalLines(out, runs[side].goals);
  }
  return {{}, AllPassed(runs[1].goals)};  // B, the module tried, decides; A's are shown beside it
}

}  // namespace sandbox
