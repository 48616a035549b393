/*
 * Carries a run's tally to a sweep and back: FiguresOf picks the swept values, FiguresJson and
 * WriteFigures turn them into text, and ReadFigures rebuilds them. In memory a value is known only
 * by its position in the swept figure tables. It gains a key in the JSON, from the label of a run
 * figure or the name of a target figure, so writer and reader must derive keys alike.
 */
#include "run/run_figures.h"

#include <nlohmann/json.hpp>

#include "formats/json_text.h"
#include "records/game_clock.h"
#include "run/figure_table.h"
#include "run/target_fate.h"

namespace sandbox {

RunFigures FiguresOf(const RunTally& tally, std::uint32_t seed) {
  RunFigures figures;
  figures.seed = seed;
  for (const RunFigure* figure : SweptRunFigures()) figures.values.push_back(figure->read(tally.stats));
  for (std::size_t i = 0; i < tally.targets.size(); ++i) {
    const TargetState& state = tally.targets[i];
    TargetFigures target;
    target.name = TargetLabel(state);
    target.role = state.role;
    for (const TargetFigure* figure : SweptTargetFigures()) target.values.push_back(figure->read(state));
    const std::vector<int>& destroyed = tally.info.destroyed_in;
    // destroyed_in may be shorter than the targets; one without an entry counts as survived and
    // keeps destroyed_at empty.
    const int frame = i < destroyed.size() ? destroyed[i] : kSurvived;
    if (frame == kDestroyedBeforeRun) target.destroyed_at = 0.0;
    if (frame >= 0) target.destroyed_at = FrameSeconds(frame, tally.info.time_per_frame);
    figures.targets.push_back(target);
  }
  return figures;
}

nlohmann::json FiguresJson(const RunFigures& figures) {
  const std::vector<const RunFigure*> run_figures = SweptRunFigures();
  const std::vector<const TargetFigure*> target_figures = SweptTargetFigures();
  nlohmann::json targets = nlohmann::json::array();
  for (const TargetFigures& t : figures.targets) {
    nlohmann::json target = {{"name", t.name}, {"role", RoleName(t.role)}};
    // Values short of the table leave their keys out, and ReadFigures then refuses the line.
    for (std::size_t f = 0; f < target_figures.size() && f < t.values.size(); ++f)
      target[FigureKey(target_figures[f]->name)] = t.values[f];
    // A survivor is written as null, not left out, because ReadFigures requires the key.
    target["destroyed_at"] = t.destroyed_at ? nlohmann::json(*t.destroyed_at) : nlohmann::json(nullptr);
    targets.push_back(target);
  }
  nlohmann::json j = {{"seed", figures.seed}, {"targets", targets}};
  for (std::size_t f = 0; f < run_figures.size() && f < figures.values.size(); ++f)
    j[FigureKey(run_figures[f]->label)] = figures.values[f];
  return j;
}

void WriteFigures(std::ostream& out, const RunFigures& figures) {
  out << JsonText(FiguresJson(figures)) << "\n";
}

// A missing key or a wrong type throws inside and returns false, with figures possibly half filled
// by then, so use it only after true.
bool ReadFigures(const std::string& text, RunFigures& figures) {
  // With exceptions off, malformed text gives a discarded value instead of throwing outside the
  // try.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("targets")) return false;
  try {
    figures.seed = j.at("seed").get<std::uint32_t>();
    figures.values.clear();
    for (const RunFigure* figure : SweptRunFigures())
      figures.values.push_back(j.at(FigureKey(figure->label)).get<std::int64_t>());
    figures.targets.clear();
    for (const nlohmann::json& t : j.at("targets")) {
      TargetFigures target;
      target.name = t.at("name").get<std::string>();
      // A missing role reads as foe, and an unknown one keeps the default, also foe.
      const std::string role = t.value("role", std::string(RoleName(TargetRole::kFoe)));
      for (const TargetRole known : {TargetRole::kFoe, TargetRole::kFriend, TargetRole::kNeutral}) {
        if (role == RoleName(known)) target.role = known;
      }
      for (const TargetFigure* figure : SweptTargetFigures())
        target.values.push_back(t.at(FigureKey(figure->name)).get<std::int64_t>());
      if (!t.at("destroyed_at").is_null()) target.destroyed_at = t.at("destroyed_at").get<double>();
      figures.targets.push_back(target);
    }
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

}  // namespace sandbox
