#pragma once
// The sweep page's own texts (sandbox/report/sweep_page.*), embedded when the program is built;
// its charting library is the report page's.

#include <string_view>

namespace sandbox {
// The HTML around the markers "@STYLE@", "@DATA@", "@LIBRARY@" and "@SCRIPT@", in that order.
extern const std::string_view kSweepPage;
extern const std::string_view kSweepStyle;
extern const std::string_view kSweepScript;
}  // namespace sandbox
