#pragma once
// What a finished run leaves for a caller that runs the sandbox more than once (--compare).

#include <cstdint>
#include <string>
#include <vector>

#include "formats/scene.h"
#include "picture/picture.h"
#include "report/report_writer.h"
#include "run/session.h"
#include "run/summary.h"
#include "run/target_fate.h"

namespace sandbox {

struct RunCapture {
  bool keep_picture = false;  // set by the caller: the picture is gathered even with no PNG
  bool keep_report = false;   // set by the caller: the run is recorded as a report page would show it
  Scene scene;
  RunPicture picture;
  SummaryInfo info;
  RunStats stats;
  std::vector<TargetState> targets;
  std::vector<std::string> inputs;  // the scene and module files read, when they are files
  PictureLabels labels;
  ReportRun page;  // with keep_report: the run's part of a report page, labelled with its module
};

// FateText of one of the run's targets.
inline std::string TargetFate(const RunCapture& run, std::size_t target) {
  const std::vector<int>& destroyed = run.info.destroyed_in;
  return FateText(target < destroyed.size() ? destroyed[target] : kSurvived, run.info.time_per_frame,
                  run.stats.first_frame);
}

}  // namespace sandbox
