#include "studies/compare.h"

#include <iomanip>
#include <sstream>

#include "picture/picture.h"
#include "report/report_writer.h"
#include "run/output_check.h"
#include "run/run_capture.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

constexpr int kLabelWidth = 22;
constexpr int kColumnWidth = 12;

void Label(std::ostream& out, const std::string& label) {
  out << "  " << std::left << std::setw(kLabelWidth) << label << std::right;
}

void Figures(std::ostream& out, const std::string& label, long long a, long long b) {
  Label(out, label);
  std::ostringstream difference;
  if (b - a > 0) difference << '+';
  difference << b - a;
  out << std::setw(kColumnWidth) << a << std::setw(kColumnWidth) << b << std::setw(kColumnWidth)
      << difference.str() << "\n";
}

void WriteComparison(std::ostream& out, const RunCapture& a, const RunCapture& b, const std::string& picture,
                     const std::string& report) {
  out << "laser-sandbox compare\n";
  Label(out, "scene");
  out << a.info.scene << "\n";
  Label(out, "A");
  out << a.info.module << "\n";
  Label(out, "B");
  out << b.info.module << "\n";
  Label(out, "frames run");
  out << a.stats.frames_run << " (" << static_cast<double>(a.info.time_per_frame) * a.stats.frames_run
      << " s)\n";
  Label(out, "");
  out << std::setw(kColumnWidth) << "A" << std::setw(kColumnWidth) << "B" << std::setw(kColumnWidth)
      << "B - A"
      << "\n";
  Figures(out, "shots", a.stats.shots, b.stats.shots);
  Figures(out, "beams by splitting", a.stats.split_beams, b.stats.split_beams);
  Figures(out, "reflections", a.stats.reflections, b.stats.reflections);
  Figures(out, "explosions", a.stats.explosions, b.stats.explosions);
  Figures(out, "damage messages", a.stats.damage_messages, b.stats.damage_messages);
  Figures(out, "peak live beams", static_cast<long long>(a.stats.peak_live_beams),
          static_cast<long long>(b.stats.peak_live_beams));
  Figures(out, "beams alive at end", static_cast<long long>(a.stats.live_beams),
          static_cast<long long>(b.stats.live_beams));
  for (std::size_t t = 0; t < a.targets.size() && t < b.targets.size(); ++t) {
    const std::string name = TargetLabel(a.targets[t]);
    Figures(out, "damage " + name, a.targets[t].damage_taken, b.targets[t].damage_taken);
    Label(out, "  " + name);
    out << "A " << TargetFate(a, t) << "; B " << TargetFate(b, t) << "\n";
  }
  Label(out, "picture");
  out << (picture.empty() ? "none" : picture + " (A on the left, B on the right)") << "\n";
  if (!report.empty()) {
    Label(out, "report");
    out << report << " (A and B on one timeline)\n";
  }
  Label(out, "live tracked blocks");
  out << a.info.live_blocks + b.info.live_blocks << " at exit\n";
  Label(out, "warnings");
  out << a.info.warnings + b.info.warnings << "\n";
}

}  // namespace

int RunCompare(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  // The picture and the page are written once, for both runs.
  if (!OutputsCanBeWritten({{options.png_path, "the picture"}, {options.html_path, "the report page"}}, err))
    return kExitFailure;
  RunCapture runs[2];
  for (int side = 0; side < 2; ++side) {
    Options one = options;
    one.compare_module.clear();
    one.png_path.clear();
    one.html_path.clear();  // one page with both runs, below
    one.capture = &runs[side];
    runs[side].keep_picture = !options.png_path.empty();
    runs[side].keep_report = !options.html_path.empty();
    if (side == 1) one.module_path = options.compare_module;
    std::ostringstream summary;  // the comparison replaces the two summaries
    const int code = RunSandbox(one, summary, err, argv0);
    if (code != kExitOk) {
      err << "laser-sandbox: the run with " << (side == 0 ? "module A" : "module B") << " failed\n";
      return code;
    }
  }
  if (!options.png_path.empty()) {
    std::string error;
    if (!WriteComparePicture(options.png_path, runs[0].scene, runs[0].picture, runs[0].labels,
                             runs[1].picture, runs[1].labels, error)) {
      err << "laser-sandbox: " << error << "\n";
      return kExitFailure;
    }
  }
  if (!options.html_path.empty()) {
    std::vector<ReportRun> pages;
    for (int side = 0; side < 2; ++side) {
      pages.push_back(std::move(runs[side].page));
      pages.back().label = std::string(side == 0 ? "A: " : "B: ") + runs[side].info.module;
    }
    std::string error;
    if (!WriteReportPage(options.html_path, runs[0].scene, pages, error)) {
      err << "laser-sandbox: " << error << "\n";
      return kExitFailure;
    }
  }
  WriteComparison(out, runs[0], runs[1], options.png_path, options.html_path);
  return kExitOk;
}

}  // namespace sandbox
