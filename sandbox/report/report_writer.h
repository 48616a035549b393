#pragma once
// The report page: one self-contained HTML file (script, style and data inside) that plays
// back one run, or two runs of the same scene on one timeline.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/scene.h"
#include "records/report_run.h"

class vexModuleClass;

namespace sandbox {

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
// A page of the same markers ("@STYLE@", "@DATA@", "@LIBRARY@", "@SCRIPT@") around its style, the
// JSON text of its data, the charting library and its script.
std::string PageWithData(std::string_view page, std::string_view style, const std::string& json,
                         std::string_view script);
bool WriteReportPage(const std::string& path, const Scene& scene, std::vector<ReportRun>& runs,
                     std::string& error);

}  // namespace sandbox
