#pragma once
// A report page that joins runs of pages this program wrote onto one timeline without running
// them again: the live page's pinned run beside the current one.

#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The data of a page this program wrote, as its data element holds it; empty when it has none.
std::string ReportPageData(const std::string& page);
// The same, where it stands in page.
std::string_view ReportPageDataIn(std::string_view page);

struct JoinedRun {
  std::string data;  // ReportPageData of its page
  std::string side;  // put before the run's own label: "A: "
};

// One page with the first run of each data in turn under the scene of the last, the runs thinned
// to the coarsest stride among them as ReportPage thins them. False, with error, when a data is
// not a report's.
bool JoinReportPages(const std::vector<JoinedRun>& runs, std::string& page, std::string& error);

}  // namespace sandbox
