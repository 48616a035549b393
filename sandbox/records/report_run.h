#pragma once
// A run's part of a report page: its label, summary, parameters, warnings, frames, shots and
// goals. The run gathers it; the page is written from it.

#include <optional>
#include <string>
#include <vector>

#include "records/goal_verdict.h"
#include "records/report_recording.h"
#include "records/shot_facts.h"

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

}  // namespace sandbox
