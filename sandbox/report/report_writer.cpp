/*
 * Builds the report page as one HTML text. DataJson gathers the palette, the scene and each run's
 * facts and recorded frames into one JSON text; PageWithData then puts it, escaped for a script
 * element, at the page's data marker, with the style, library and script at theirs. ReportPage
 * first thins the runs in place to a shared stride, so callers get their runs back changed.
 * ReportParams stands apart from this path: it reads the module's parameters for a run's params.
 */
#include "report/report_writer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "../../_INCLUDE/zorModule.h"
#include "formats/file_bytes.h"
#include "formats/json_text.h"
#include "records/game_clock.h"
#include "report/report_page.h"
#include "report/report_palette.h"

namespace sandbox {
namespace {

using Json = nlohmann::json;

// Coordinates go out unscaled here, unlike those in the recorded frames, which are integers in
// units of kReportScale.
Json Vec(const D3DXVECTOR3& v) {
  return Json::array({v.x, v.y, v.z});
}

Json SceneJson(const Scene& scene) {
  Json geometry = Json::array();
  for (const Shape& s : scene.geometry) {
    Json g = {{"surface_flags", s.surface_flags}};
    // The fields of Shape change meaning with its kind: a is a box's lower corner but a plane's
    // normal. There is no default case, so a kind added without one here would go out with its
    // surface_flags and no type.
    switch (s.kind) {
      case ShapeKind::Box:
        g["type"] = "box";
        g["min"] = Vec(s.a);
        g["max"] = Vec(s.b);
        break;
      case ShapeKind::Quad:
        g["type"] = "quad";
        g["corners"] = Json::array();
        for (const D3DXVECTOR3& c : s.corners) g["corners"].push_back(Vec(c));
        break;
      case ShapeKind::Plane:
        g["type"] = "plane";
        g["normal"] = Vec(s.a);
        g["offset"] = s.offset;
        break;
    }
    geometry.push_back(std::move(g));
  }
  Json targets = Json::array();
  for (const Target& t : scene.targets) {
    targets.push_back({{"name", t.name},
                       {"position", Vec(t.position)},
                       {"min", Vec(t.box_min)},
                       {"max", Vec(t.box_max)},
                       {"reflective", t.reflective},
                       {"health", t.health}});
  }
  Json shooters = Json::array();
  for (const Shooter& s : scene.shooters)
    shooters.push_back({{"name", s.name}, {"position", Vec(s.position)}});
  const Json camera = {{"position", Vec(scene.camera.position)},
                       {"direction", Vec(scene.camera.direction)},
                       {"fov", scene.camera.fov_degrees}};
  return {{"frames", scene.frames},
          {"time_per_frame", scene.time_per_frame},
          {"entity_cap", scene.entity_cap},
          {"geometry", geometry},
          {"targets", targets},
          {"shooters", shooters},
          {"camera", camera}};
}

// The summary's lines as rows: indent, label, value. Labels and values are separated by two
// spaces or more, as the summary pads them.
Json SummaryRows(const std::string& summary) {
  Json rows = Json::array();
  // A summary without a line break has only its title, so it gives no rows.
  std::size_t start = summary.find('\n');  // past the title line
  while (start != std::string::npos && start + 1 < summary.size()) {
    const std::size_t end = summary.find('\n', start + 1);
    const std::string line = summary.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    // Moves on before the blank-line check below, whose continue would otherwise repeat the same
    // line forever; npos after the last line ends the loop.
    start = end;
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos) continue;
    // Two spaces end the label, so single spaces may stand inside it. "  seed    7" has text at 2,
    // the gap at 6 and the value at 10, which gives [1, "seed", "7"]. A line without a gap is all
    // label, with an empty value.
    const std::size_t gap = line.find("  ", text);
    const std::size_t value = gap == std::string::npos ? std::string::npos : line.find_first_not_of(' ', gap);
    const std::string label = line.substr(text, gap == std::string::npos ? gap : gap - text);
    rows.push_back(Json::array({text / 2, label, value == std::string::npos ? "" : line.substr(value)}));
  }
  return rows;
}

// What each shot did, numbered from 1 in firing order; times on the run's clock.
Json ShotsJson(const ShotTable& table, const Scene& scene) {
  // A target index outside the scene gives an empty name instead of reading past the list.
  const auto name = [&scene](std::size_t target) {
    return target < scene.targets.size() ? scene.targets[target].name : std::string();
  };
  Json shots = Json::array();
  for (const ShotFacts& shot : table.shots) {
    Json targets = Json::array();
    // The position in shot.targets is the target's index in the scene, so the loop counts even
    // over the targets it leaves out for having no hits.
    for (std::size_t t = 0; t < shot.targets.size(); ++t) {
      if (shot.targets[t].hits == 0) continue;
      targets.push_back(
          {{"name", name(t)}, {"hits", shot.targets[t].hits}, {"damage", shot.targets[t].damage}});
    }
    Json kills = Json::array();
    for (const ShotKill& kill : shot.kills) {
      kills.push_back({{"name", name(kill.target)},
                       {"frame", kill.frame},
                       {"time_s", FrameSeconds(kill.frame, scene.time_per_frame)}});
    }
    // A negative first_hit_frame means no hit and becomes null; frame 0 is a real frame and gets a
    // time.
    shots.push_back({{"shot", shot.number},
                     {"frame", shot.frame},
                     {"beams", shot.beams},
                     {"most_bounces", shot.most_bounces},
                     {"first_hit_s", shot.first_hit_frame >= 0
                                         ? Json(FrameSeconds(shot.first_hit_frame, scene.time_per_frame))
                                         : Json(nullptr)},
                     {"targets", targets},
                     {"kills", kills}});
  }
  return shots;
}

// As the figures line gives them: value null for a target that survived, cause empty for a pass.
Json GoalsJson(const std::vector<GoalVerdict>& verdicts) {
  Json goals = Json::array();
  for (const GoalVerdict& v : verdicts) {
    // The test is for the presence of a value, so a measured 0 is written as 0 and not as null.
    goals.push_back({{"goal", v.text},
                     {"pass", v.pass},
                     {"value", v.value ? Json(*v.value) : Json(nullptr)},
                     {"measured", v.measured},
                     {"seed", v.seed},
                     {"cause", v.cause}});
  }
  return goals;
}

// JSON inside a script element: no "<" may open a tag and end the script early.
void AppendForScript(std::string& out, const std::string& json) {
  for (const char c : json) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
}

// Joins text by hand because the recorder already holds its frames as JSON text, which can be
// appended without being parsed and written again.
std::string DataJson(const Scene& scene, const std::vector<ReportRun>& runs) {
  std::string out = "{\"version\":1,\"scale\":" + std::to_string(kReportScale) + ",\"palette\":";
  out += JsonText(PaletteJson());
  out += ",\"scene\":";
  out += JsonText(SceneJson(scene));
  out += ",\"runs\":[";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const ReportRun& run = runs[i];
    const ReportRecording& rec = run.recording;
    // A parameter has two elements, or a third with the file's value when a setting replaced it;
    // the length alone tells the two apart.
    Json params = Json::array();
    for (const ReportParam& p : run.params) {
      params.push_back(p.file_value ? Json::array({p.key, p.value, *p.file_value})
                                    : Json::array({p.key, p.value}));
    }
    const Json head = {{"label", run.label},
                       {"summary", SummaryRows(run.summary)},
                       {"params", params},
                       {"warnings", run.warnings},
                       {"first_frame", rec.first_frame},
                       {"frames_seen", rec.frames_seen},
                       {"stride", rec.stride},
                       {"target_ids", rec.target_ids},
                       {"shooter_ids", rec.shooter_ids},
                       {"shots", ShotsJson(run.shots, scene)},
                       {"goals", GoalsJson(run.goals)}};
    std::string text = JsonText(head);
    // The head has members in every case, so the text that follows can start with a comma.
    text.pop_back();  // the closing brace: the beams and the frames follow
    if (i > 0) out += ',';
    out += text;
    // Each beam that exploded in a kept frame: id, shot number (0: none known), bounces.
    out += ",\"beams\":[";
    // A flag and not the index decides the comma: frames without exploding beams are skipped, and
    // if the first were one of them, an index test would leave a leading comma and break the
    // array.
    bool first = true;
    for (const RecordedFrame& frame : rec.frames) {
      if (frame.beams.empty()) continue;
      if (!first) out += ',';
      first = false;
      out += frame.beams;  // numbers only
    }
    out += "],\"frames\":[";
    for (std::size_t f = 0; f < rec.frames.size(); ++f) {
      if (f > 0) out += ',';
      out += rec.frames[f].json;  // numbers only
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

}  // namespace

// Works in two passes: the settings are resolved to parameter pointers first, then the parameters
// are walked in the module's order and compared with those pointers. A setting whose key the
// module does not know is ignored.
std::vector<ReportParam> ReportParams(vexModuleClass& module, const std::vector<std::string>& settings,
                                      const std::vector<std::pair<std::string, std::string>>& file_values) {
  std::vector<const vexParam*> set;
  for (const std::string& setting : settings) {
    const std::size_t eq = setting.find('=');
    const std::size_t begin = setting.find_first_not_of(" \t");
    // Trims blanks around the key: in " key = 3" the sign is at 5, begin is 1 and end is 3, so the
    // key is three characters long. With the sign at 0, eq - 1 wraps to npos, which is harmless
    // because the next line rejects that setting, as it does one with a blank key or no sign.
    const std::size_t end = setting.find_last_not_of(" \t", eq == std::string::npos ? eq : eq - 1);
    if (eq == std::string::npos || begin >= eq || end == std::string::npos) continue;
    if (const vexParam* param = module.GetParam(setting.substr(begin, end + 1 - begin).c_str()))
      set.push_back(param);
  }
  std::vector<ReportParam> params;
  char text[PARAM_TEXT_SIZE];
  // Asks by index until the module returns null, so no count is needed.
  for (int i = 0; const vexParam* param = module.GetParam(i); ++i) {
    param->GetValueText(text);
    ReportParam& p = params.emplace_back(ReportParam{param->name, text, std::nullopt});
    if (std::find(set.begin(), set.end(), param) == set.end()) continue;
    // The class may sort its parameters once started: found by name, not by place.
    const auto file = std::find_if(file_values.begin(), file_values.end(),
                                   [&p](const auto& kv) { return kv.first == p.key; });
    // A parameter that was set but has no entry in file_values keeps file_value empty and looks
    // like one that was not set.
    if (file != file_values.end()) p.file_value = file->second;
  }
  return params;
}

std::string ReportPage(const Scene& scene, std::vector<ReportRun>& runs) {
  // The coarsest stride has to be known before any run is thinned: with strides 2 and 8, both runs
  // are thinned to 8. Thinning also has to come before DataJson, which writes the frames the
  // recordings hold at that moment.
  int stride = 1;
  for (const ReportRun& run : runs) stride = std::max(stride, run.recording.stride);
  for (ReportRun& run : runs) run.recording.Thin(stride);
  return ReportPageWithData(DataJson(scene, runs));
}

// Takes the JSON text unescaped; PageWithData does the escaping, so escaping it beforehand is not
// needed.
std::string ReportPageWithData(const std::string& json) {
  return PageWithData(kReportPage, kReportStyle, json, kReportScript);
}

std::string PageWithData(std::string_view page, std::string_view style, const std::string& json,
                         std::string_view script) {
  std::string data;
  // Only the data is escaped. The style, library and script go in as they are, so they must
  // already suit the elements around their markers.
  AppendForScript(data, json);
  // The page's text around its markers; nothing in the style, data or script is searched.
  const std::pair<std::string_view, std::string_view> parts[] = {
      {"@STYLE@", style}, {"@DATA@", data}, {"@LIBRARY@", kReportLibrary}, {"@SCRIPT@", script}};
  // Shrinks from the front past each marker, so the markers must stand in the page in the order of
  // parts. Since only this view is searched, a run label that reads "@SCRIPT@" stays plain data.
  std::string_view rest = page;
  std::string out;
  // Exceeds the final length by no more than the markers themselves, so the appends below need no
  // further allocation.
  out.reserve(rest.size() + data.size() + style.size() + kReportLibrary.size() + script.size());
  for (const auto& [marker, text] : parts) {
    const std::size_t at = rest.find(marker);
    if (at == std::string_view::npos) break;  // the build checks that every marker is there
    out.append(rest.substr(0, at));
    out.append(text);
    rest.remove_prefix(at + marker.size());
  }
  // The page's tail after the last marker found.
  out.append(rest);
  return out;
}

// The runs stay thinned after the call, even when the write fails.
bool WriteReportPage(const std::string& path, const Scene& scene, std::vector<ReportRun>& runs,
                     std::string& error) {
  return WriteFileBytes(path, ReportPage(scene, runs), error);
}

}  // namespace sandbox
