#include "run/summary.h"

#include <iomanip>
#include <sstream>

#include "run/target_fate.h"

namespace sandbox {
namespace {
void Row(std::ostream& out, const char* label) {
  out << "  " << std::left << std::setw(22) << label << std::right;
}

// Game time at the end of frames, in seconds.
std::string Seconds(const SummaryInfo& info, int frames) {
  std::ostringstream text;
  text << static_cast<double>(info.time_per_frame) * frames << " s";
  return text.str();
}

void Fate(std::ostream& out, const SummaryInfo& info, const RunStats& stats, std::size_t target) {
  const int frame = target < info.destroyed_in.size() ? info.destroyed_in[target] : kSurvived;
  out << ", " << FateText(frame, info.time_per_frame, stats.first_frame);
}
}  // namespace

void WriteSummary(std::ostream& out, const SummaryInfo& info, const RunStats& stats,
                  const std::vector<TargetState>& targets) {
  out << "laser-sandbox summary\n";
  Row(out, "scene");
  out << info.scene << "\n";
  Row(out, "module");
  out << info.module << "\n";
  if (!info.loaded_game.empty()) {
    Row(out, "loaded game");
    out << info.loaded_game << " (from frame " << stats.first_frame << ")\n";
  }
  Row(out, "frames run");
  out << stats.frames_run;
  if (stats.frames_run > 0)
    out << " (" << stats.first_frame << " to " << stats.first_frame + stats.frames_run - 1 << ", "
        << Seconds(info, stats.frames_run) << ")";
  out << "\n";
  Row(out, "shots");
  out << stats.shots;
  if (stats.shots_failed > 0) out << " (" << stats.shots_failed << " more made no beam)";
  out << "\n";
  Row(out, "beams by splitting");
  out << stats.split_beams << "\n";
  Row(out, "reflections");
  out << stats.reflections << "\n";
  Row(out, "explosions");
  out << stats.explosions << "\n";
  Row(out, "damage messages");
  out << stats.damage_messages << "\n";
  Row(out, "peak live beams");
  out << stats.peak_live_beams << " (peak entities " << stats.peak_entities << ", cap " << info.entity_cap
      << ")\n";
  Row(out, "beams alive at end");
  out << stats.live_beams << "\n";
  out << "  damage taken\n";
  if (targets.empty()) out << "    (no targets)\n";
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const TargetState& t = targets[i];
    out << "    " << std::left << std::setw(20) << TargetLabel(t) << std::right;
    if (t.id == 0) {
      out << "not in the world: its entity could not be created\n";
      continue;
    }
    out << t.damage_taken << " in " << t.hits << (t.hits == 1 ? " hit" : " hits") << ", health " << t.health;
    Fate(out, info, stats, i);
    out << "\n";
  }
  for (const std::string& name : info.missing_shooters) {
    Row(out, "shooter");
    out << name << " not in the world: its entity could not be created (its shots have no owner)\n";
  }
  Row(out, "trail");
  out << info.trail_paths << " paths, " << info.trail_points << " points\n";
  Row(out, "picture");
  if (info.picture.empty()) {
    out << "none\n";
  } else {
    out << info.picture;
    if (info.picture_frame >= 0) {
      out << " (camera view of frame " << info.picture_frame << ")";
    } else {
      out << " (no frame drew anything)";
    }
    out << "\n";
  }
  if (!info.events.empty()) {
    Row(out, "events");
    out << info.events << "\n";
  }
  if (!info.report.empty()) {
    Row(out, "report");
    out << info.report << "\n";
  }
  if (!info.saved_game.empty()) {
    Row(out, "saved game");
    out << info.saved_game << " (at frame " << info.saved_at << ")\n";
  }
  Row(out, "live tracked blocks");
  out << info.live_blocks << " at exit" << (info.live_blocks == 0 ? "" : " (0 expected: a leak)") << "\n";
  Row(out, "warnings");
  out << info.warnings << "\n";
}

}  // namespace sandbox
