#include "report/report_joined.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "formats/json_text.h"
#include "report/report_page.h"
#include "report/report_writer.h"

namespace sandbox {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kDataMarker = "@DATA@";
constexpr std::size_t kExplosionFields = 11;  // a frame's "x": point, normal, ..., beam, hit
constexpr std::size_t kExplodedBeam = 9;      // the beam that exploded, within an explosion
constexpr std::size_t kBeamFields = 3;        // "beams": id, shot, bounces

// Keeps every stride-th frame from the first and the last, and the facts of the beams that
// exploded in them, as ReportRecording::Thin keeps them.
void ThinRun(Json& run, int stride) {
  Json& frames = run.at("frames");
  if (stride <= run.at("stride").get<int>() || frames.empty()) return;
  const int first = run.at("first_frame").get<int>();
  const int last = frames.back().at("f").get<int>();
  Json kept = Json::array();
  std::set<std::uint64_t> exploded;
  for (Json& frame : frames) {
    const int f = frame.at("f").get<int>();
    if (f != last && (f - first) % stride != 0) continue;
    const Json& x = frame.at("x");
    for (std::size_t i = kExplodedBeam; i < x.size(); i += kExplosionFields)
      exploded.insert(x[i].get<std::uint64_t>());
    kept.push_back(std::move(frame));
  }
  frames = std::move(kept);
  Json beams = Json::array();
  const Json& all = run.at("beams");
  for (std::size_t i = 0; i + kBeamFields <= all.size(); i += kBeamFields) {
    if (!exploded.count(all[i].get<std::uint64_t>())) continue;
    for (std::size_t k = 0; k < kBeamFields; ++k) beams.push_back(all[i + k]);
  }
  run["beams"] = std::move(beams);
  run["stride"] = stride;
}

}  // namespace

std::string_view ReportPageDataIn(std::string_view page) {
  // The element that holds the data, as the page's own text opens it.
  const std::size_t marker = kReportPage.find(kDataMarker);
  const std::size_t tag = kReportPage.rfind('<', marker);
  if (marker == std::string_view::npos || tag == std::string_view::npos) return {};
  const std::string_view open = kReportPage.substr(tag, marker - tag);
  const std::size_t begin = page.find(open);
  if (begin == std::string_view::npos) return {};
  // The data holds no "<": the writer escapes it.
  const std::size_t end = page.find('<', begin + open.size());
  if (end == std::string_view::npos) return {};
  return page.substr(begin + open.size(), end - begin - open.size());
}

std::string ReportPageData(const std::string& page) {
  return std::string(ReportPageDataIn(page));
}

bool JoinReportPages(const std::vector<JoinedRun>& runs, std::string& page, std::string& error) {
  Json joined;
  Json pages = Json::array();
  try {
    int stride = 1;
    for (const JoinedRun& run : runs) {
      Json data = Json::parse(run.data);
      Json first = std::move(data.at("runs").at(0));
      first["label"] = run.side + first.at("label").get<std::string>();
      stride = std::max(stride, first.at("stride").get<int>());
      pages.push_back(std::move(first));
      joined = std::move(data);
    }
    for (Json& run : pages) ThinRun(run, stride);
  } catch (const Json::exception& e) {
    error = std::string("not the data of a report page: ") + e.what();
    return false;
  }
  if (joined.is_null()) {
    error = "no run to show";
    return false;
  }
  joined["runs"] = std::move(pages);
  page = ReportPageWithData(JsonText(joined));
  return true;
}

}  // namespace sandbox
