#pragma once
// The report page: one self-contained HTML file (script, style and data inside) that plays
// back one run, or two runs of the same scene on one timeline.

#include <string>
#include <utility>
#include <vector>

#include "formats/scene.h"
#include "report/report_recorder.h"
#include "run/goals.h"
#include "run/shot_facts.h"

class vexModuleClass;

namespace sandbox {

struct ReportRun {
  std::string label;                                        // what the page calls the run
  std::string summary;                                      // the summary as printed
  std::vector<std::pair<std::string, std::string>> params;  // key, value text
  std::vector<std::string> warnings;
  ReportRecording recording;
  ShotTable shots;                 // what each shot did, for the page's table of shots
  std::vector<GoalVerdict> goals;  // the scene's, then --expect's; none: the page shows none
};

// The module's parameters in its own order, as key and value text.
std::vector<std::pair<std::string, std::string>> ReportParams(vexModuleClass& module);

// The page for one or two runs; the runs are thinned to the coarsest stride among them, so
// both keep the same frames.
std::string ReportPage(const Scene& scene, std::vector<ReportRun>& runs);
bool WriteReportPage(const std::string& path, const Scene& scene, std::vector<ReportRun>& runs,
                     std::string& error);

}  // namespace sandbox
