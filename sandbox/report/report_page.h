#pragma once
// The report page's own texts (sandbox/report/), embedded when the program is built.

#include <string_view>

namespace sandbox {
// The HTML around the markers "@STYLE@", "@DATA@", "@LIBRARY@" and "@SCRIPT@", in that order.
extern const std::string_view kReportPage;
extern const std::string_view kReportStyle;
extern const std::string_view kReportLibrary;  // the plots' charting library
extern const std::string_view kReportScript;
}  // namespace sandbox
