#include "run/run_figures.h"

#include <nlohmann/json.hpp>

#include "run/target_fate.h"

namespace sandbox {

RunFigures FiguresOf(const RunTally& tally, std::uint32_t seed) {
  const SummaryInfo& info = tally.info;
  const RunStats& stats = tally.stats;
  const std::vector<TargetState>& targets = tally.targets;
  RunFigures figures;
  figures.seed = seed;
  figures.explosions = stats.explosions;
  figures.reflections = stats.reflections;
  figures.peak_live_beams = static_cast<std::int64_t>(stats.peak_live_beams);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    TargetFigures target;
    target.name = TargetLabel(targets[i]);
    target.damage = targets[i].damage_taken;
    const int frame = i < info.destroyed_in.size() ? info.destroyed_in[i] : kSurvived;
    if (frame == kDestroyedBeforeRun) target.destroyed_at = 0.0;
    if (frame >= 0) target.destroyed_at = static_cast<double>(info.time_per_frame) * (frame + 1);
    figures.targets.push_back(target);
  }
  return figures;
}

void WriteFigures(std::ostream& out, const RunFigures& figures) {
  nlohmann::json targets = nlohmann::json::array();
  for (const TargetFigures& t : figures.targets) {
    nlohmann::json target = {{"name", t.name}, {"damage", t.damage}};
    target["destroyed_at"] = t.destroyed_at ? nlohmann::json(*t.destroyed_at) : nlohmann::json(nullptr);
    targets.push_back(target);
  }
  const nlohmann::json j = {{"seed", figures.seed},
                            {"explosions", figures.explosions},
                            {"reflections", figures.reflections},
                            {"peak_live_beams", figures.peak_live_beams},
                            {"targets", targets}};
  out << j.dump() << "\n";
}

bool ReadFigures(const std::string& text, RunFigures& figures) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("targets")) return false;
  try {
    figures.seed = j.at("seed").get<std::uint32_t>();
    figures.explosions = j.at("explosions").get<std::int64_t>();
    figures.reflections = j.at("reflections").get<std::int64_t>();
    figures.peak_live_beams = j.at("peak_live_beams").get<std::int64_t>();
    figures.targets.clear();
    for (const nlohmann::json& t : j.at("targets")) {
      TargetFigures target;
      target.name = t.at("name").get<std::string>();
      target.damage = t.at("damage").get<std::int64_t>();
      if (!t.at("destroyed_at").is_null()) target.destroyed_at = t.at("destroyed_at").get<double>();
      figures.targets.push_back(target);
    }
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

}  // namespace sandbox
