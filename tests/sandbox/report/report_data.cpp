/*
 * Cuts the JSON out of a page's data element and rebuilds a run from it, so that tests can thin a
 * recorded run, relabel it or give it to the page writer again.
 */
#include "report_data.h"

#include <gtest/gtest.h>

namespace wpl::testing {

nlohmann::json ReportData(const std::string& html) {
  const std::string open = "<script type=\"application/json\" id=\"report-data\">";
  const std::size_t begin = html.find(open);
  // A search from npos finds nothing, so a page without the opening tag leaves both positions
  // npos.
  const std::size_t end = html.find("</script>", begin);
  if (begin == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "no data element in the page";
    return nullptr;
  }
  return nlohmann::json::parse(html.substr(begin + open.size(), end - begin - open.size()));
}

sandbox::ReportRun RunFromReport(const nlohmann::json& data, std::size_t index) {
  const nlohmann::json& run = data["runs"][index];
  sandbox::ReportRun out;
  out.label = run["label"];
  for (const auto& p : run["params"]) {
    // A third item, the module file's value, is there only for a parameter given by settings.
    out.params.push_back({p[0], p[1], p.size() > 2 ? std::optional<std::string>(p[2]) : std::nullopt});
  }
  out.warnings = run["warnings"].get<std::vector<std::string>>();
  sandbox::ReportRecording& rec = out.recording;
  rec.first_frame = run["first_frame"];
  rec.frames_seen = run["frames_seen"];
  rec.stride = run["stride"];
  rec.target_ids = run["target_ids"].get<std::vector<std::uint32_t>>();
  rec.shooter_ids = run["shooter_ids"].get<std::vector<std::uint32_t>>();
  for (const auto& f : run["frames"]) rec.frames.push_back({f["f"].get<int>(), f.dump(), ""});
  return out;
}

}  // namespace wpl::testing
