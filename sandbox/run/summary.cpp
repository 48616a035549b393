/*
 * Prints a run as labelled rows in a fixed order: its sources, the figure table, the targets, the
 * shots, then the files written and what was left alive. Targets are matched to their fates by
 * index, so info.destroyed_in must follow the order of targets. Reaching the entity cap is decided
 * once, then used both for the warning row and for the final count.
 */
#include "run/summary.h"

#include <iomanip>

#include "formats/terminal_text.h"
#include "run/figure_table.h"
#include "run/shot_summary.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

bool CapReached(const SummaryInfo& info, const RunStats& stats) {
  // A cap of 0 means none was given, so no peak can reach it.
  return info.entity_cap > 0 && stats.peak_entities >= info.entity_cap;
}

void Fate(std::ostream& out, const SummaryInfo& info, const RunStats& stats, std::size_t target) {
  // A target without an entry, as when the fates were never observed, reads as survived.
  const int frame = target < info.destroyed_in.size() ? info.destroyed_in[target] : kSurvived;
  out << ", " << FateText(frame, info.time_per_frame, stats.first_frame);
}
}  // namespace

void WriteSummary(std::ostream& out, const SummaryInfo& info, const RunStats& stats,
                  const std::vector<TargetState>& targets, const ShotTable& shots) {
  out << "laser-sandbox summary\n";
  WriteLabel(out, "scene");
  out << TerminalText(info.scene) << "\n";
  WriteLabel(out, "module");
  out << TerminalText(info.module) << "\n";
  if (!info.loaded_game.empty()) {
    WriteLabel(out, "loaded game");
    out << TerminalText(info.loaded_game) << " (from frame " << stats.first_frame << ")\n";
  }
  // The table decides which figures appear and in what order; a figure without a detail function
  // prints its value alone.
  for (const RunFigure& figure : RunFigureTable()) {
    WriteLabel(out, figure.label);
    out << figure.read(stats);
    if (figure.detail != nullptr) figure.detail(out, info, stats);
    out << "\n";
  }
  const bool capped = CapReached(info, stats);
  if (capped) {
    WriteLabel(out, "warning");
    out << "the world reached its entity cap of " << info.entity_cap
        << ": beams and splits past it were not made (raise the scene's \"entity_cap\" to make them)\n";
  }
  out << "  damage taken\n";
  if (targets.empty()) out << "    (no targets)\n";
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const TargetState& t = targets[i];
    // The width pads short names but does not cut long ones. It holds for one output only, while
    // left alignment stays until std::right resets it.
    out << "    " << std::left << std::setw(20) << TerminalText(TargetLabel(t)) << std::right;
    // Id 0 marks a target that got no entity, so it has no hits, health or fate to print.
    if (t.id == 0) {
      out << "not in the world: its entity could not be created\n";
      continue;
    }
    // Hits are damage messages, those of no damage too; reflections are beams it turned.
    out << t.hits << (t.hits == 1 ? " hit" : " hits") << " for " << t.damage_taken << " damage";
    if (t.reflections > 0)
      out << ", " << t.reflections << (t.reflections == 1 ? " reflection" : " reflections");
    out << ", health " << t.health;
    Fate(out, info, stats, i);
    // Foe is the role taken for granted; only other roles are named.
    if (t.role != TargetRole::kFoe) out << " (" << RoleName(t.role) << ")";
    out << "\n";
  }
  // Prints nothing when no target has an entity, just as the shot table prints nothing without
  // shots.
  WriteDamagePerSecond(out, targets, info.destroyed_in);
  WriteShotTable(out, shots, targets, info.time_per_frame);
  for (const std::string& name : info.missing_shooters) {
    WriteLabel(out, "shooter");
    out << TerminalText(name)
        << " not in the world: its entity could not be created (its shots have no owner)\n";
  }
  WriteLabel(out, "trail");
  out << info.trail_paths << " paths, " << info.trail_points << " points\n";
  WriteLabel(out, "picture");
  if (info.picture.empty()) {
    out << "none\n";
  } else {
    out << TerminalText(info.picture);
    // A negative frame means the file was written although no frame had anything to show.
    if (info.picture_frame >= 0) {
      out << " (camera view of frame " << info.picture_frame << ")";
    } else {
      out << " (no frame drew anything)";
    }
    out << "\n";
  }
  if (!info.events.empty()) {
    WriteLabel(out, "events");
    out << TerminalText(info.events) << "\n";
  }
  if (!info.report.empty()) {
    WriteLabel(out, "report");
    out << TerminalText(info.report) << "\n";
  }
  if (!info.saved_game.empty()) {
    WriteLabel(out, "saved game");
    out << TerminalText(info.saved_game) << " (at frame " << info.saved_at << ")\n";
  }
  WriteLabel(out, "live tracked blocks");
  out << info.live_blocks << " at exit" << (info.live_blocks == 0 ? "" : " (0 expected: a leak)") << "\n";
  WriteLabel(out, "warnings");
  // The cap warning is raised here and is not in info.warnings: 2 input warnings and a reached cap
  // print 3.
  out << info.warnings + (capped ? 1 : 0) << "\n";
}

}  // namespace sandbox
