#pragma once
// What a run returns: how it ended, its tally (figures, the targets and their fates), and what it
// gathered for a picture or a page.

#include <string>
#include <vector>

#include "formats/describe.h"
#include "formats/scene.h"
#include "records/goal_verdict.h"
#include "records/picture_labels.h"
#include "records/report_run.h"
#include "records/run_picture.h"
#include "run/outcome.h"
#include "run/run_tally.h"
#include "run/session.h"

namespace sandbox {

struct RunResult {
  Outcome outcome;
  Scene scene;                      // as run: the command line's seed and frames in it
  std::vector<std::string> inputs;  // the scene and module files read, when they are files
  RunTally tally;
  std::vector<GoalVerdict> goals;  // the scene's, then the request's; judged when the frames ran
  // For stdout: the summary as printed (empty when the run ended before it), and the listing of
  // a command (--print-params, --save-module, --describe).
  std::string summary;
  std::string listing;
  std::vector<ParamFacts> params;  // with print_params: the class's parameters as listed
  std::string backup;              // with save_module_path: the old file's backup; empty: none
  // With gather_picture: what the picture draws and writes beside it.
  RunPicture picture;
  PictureLabels labels;
  // With gather_page: the run's part of a report page, labelled with its module.
  ReportRun page;
};

}  // namespace sandbox
