#pragma once
// Reads back what a report page holds: its embedded data, and recorded runs made from it.

#include <nlohmann/json.hpp>
#include <string>

#include "report/report_writer.h"

namespace wpl::testing {

// The page's data element, parsed; fails the test (and returns null) when it is missing.
nlohmann::json ReportData(const std::string& html);

// Run `index` of a page, as the writer was given it (summary text aside).
sandbox::ReportRun RunFromReport(const nlohmann::json& data, std::size_t index);

}  // namespace wpl::testing
