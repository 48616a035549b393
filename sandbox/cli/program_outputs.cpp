/*
 * Gathers the picture and report page functions into the one set of outputs that a run is given,
 * so the run's code can call them without naming them.
 */
#include "cli/program_outputs.h"

#include "picture/picture.h"
#include "report/page_recording.h"
#include "report/report_writer.h"

namespace sandbox {

const RunOutputs& ProgramOutputs() {
  // Built on the first call and shared by later ones, so the returned reference stays valid.
  static const RunOutputs outputs{
      .write_picture = WritePicture,
      .record_page = RecordPage,
      .page_params =
          [](vexModuleClass& module, const std::vector<std::string>& settings,
             const std::vector<std::pair<std::string, std::string>>& file_values) {
            return ReportParams(module, settings, file_values);
          },
      .write_page = WriteReportPage,
  };
  return outputs;
}

}  // namespace sandbox
