#pragma once
// The outputs of a run that the parts above it offer: the picture's writer, the page's recorder,
// its parameters and its writer. The program composes them and hands them to the run; a part not
// handed in is one the run cannot write, and asking for its file is refused.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/scene.h"
#include "records/picture_labels.h"
#include "records/report_recording.h"
#include "records/report_run.h"
#include "records/run_picture.h"
#include "run/run_observer.h"

class vexModuleClass;

namespace sandbox {

class SceneEntities;
class ShotLedger;

// Records the page's frames as an observer of the session; Finish hands over the record.
class PageRecorder : public RunObserver {
 public:
  virtual ReportRecording Finish() = 0;
};

struct RunOutputs {
  // The picture as a file at path; false with error set when it cannot be written.
  std::function<bool(const std::string& path, const Scene& scene, const RunPicture& picture,
                     const PictureLabels& labels, std::string& error)>
      write_picture;
  // A recorder of the frames up to last_frame, reading the entities' and the ledger's state
  // (both outlive it).
  std::function<std::unique_ptr<PageRecorder>(const SceneEntities& entities, const ShotLedger& ledger,
                                              int last_frame, float time_per_frame)>
      record_page;
  // The module's parameters as the page lists them: those the settings name with their file values.
  std::function<std::vector<ReportParam>(vexModuleClass& module, const std::vector<std::string>& settings,
                                         const std::vector<std::pair<std::string, std::string>>& file_values)>
      page_params;
  // The page for runs at path; false with error set when it cannot be written.
  std::function<bool(const std::string& path, const Scene& scene, std::vector<ReportRun>& runs,
                     std::string& error)>
      write_page;
};

}  // namespace sandbox
