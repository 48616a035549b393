#pragma once
// The report page: one self-contained HTML file (script, style and data inside) that plays
// back one run, or two runs of the same scene on one timeline.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/scene.h"
#include "report/report_recorder.h"
#include "run/goals.h"
#include "run/shot_facts.h"

class vexModuleClass;

namespace sandbox {

// A parameter as the run had it; one a setting gave (--set, a sweep's variant) keeps the value
// the module file had.
struct ReportParam {
  std::string key;
  std::string value;
  std::optional<std::string> file_value;  // set: the module file's value

  bool operator==(const ReportParam&) const = default;
};

struct ReportRun {
  std::string label;    // what the page calls the run
  std::string summary;  // the summary as printed
  std::vector<ReportParam> params;
  std::vector<std::string> warnings;
  ReportRecording recording;
  ShotTable shots;                 // what each shot did, for the page's table of shots
  std::vector<GoalVerdict> goals;  // the scene's, then --expect's; none: the page shows none
};

// The module's parameters in its own order, as key and value text. Each one that a setting
// ("key=value", keys read as the module file reader reads them) names is marked with its value
// in file_values (key, value text before the settings).
std::vector<ReportParam> ReportParams(
    vexModuleClass& module, const std::vector<std::string>& settings = {},
    const std::vector<std::pair<std::string, std::string>>& file_values = {});

// The page for one or two runs; the runs are thinned to the coarsest stride among them, so
// both keep the same frames.
std::string ReportPage(const Scene& scene, std::vector<ReportRun>& runs);
// The page around data, the JSON text of its data.
std::string ReportPageWithData(const std::string& data);
bool WriteReportPage(const std::string& path, const Scene& scene, std::vector<ReportRun>& runs,
                     std::string& error);

}  // namespace sandbox
