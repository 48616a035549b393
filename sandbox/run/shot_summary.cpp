#include "run/shot_summary.h"

#include <iomanip>
#include <sstream>
#include <string>

#include "formats/terminal_text.h"
#include "run/figure_table.h"
#include "records/game_clock.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

// Columns after the label's, each with two spaces before it so that wide numbers never run
// together; the widths hold a run of a million frames and ten million beams in 120 columns.
constexpr int kRowLabelWidth = 20;  // after the row's indent of 4, so the values start where the heading's do
constexpr int kBeamsWidth = 9;
constexpr int kBouncesWidth = 9;
constexpr int kFirstHitWidth = 12;
constexpr int kNameWidth = 18;
constexpr int kHitsWidth = 8;
constexpr int kDamageWidth = 10;
constexpr int kTargetColumn = 4 + kRowLabelWidth + kBeamsWidth + kBouncesWidth + kFirstHitWidth;

// At most width bytes of text, cut before a UTF-8 sequence that would not fit and marked "~".
std::string Fit(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  std::size_t cut = width - 1;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "~";
}

std::string Time(int frame, float time_per_frame) {
  std::ostringstream text;
  text << FrameSeconds(frame, time_per_frame) << " s";
  return text.str();
}

// A value right-aligned in its column, two spaces before it whatever its width.
template <typename T>
void Column(std::ostream& out, const T& value, int width) {
  out << "  " << std::setw(width - 2) << value;
}

void TargetName(std::ostream& out, const std::string& name) {
  out << "  " << std::left << std::setw(kNameWidth) << Fit(name, kNameWidth) << std::right;
}

void Heading(std::ostream& out) {
  WriteLabel(out, "per shot");
  Column(out, "beams", kBeamsWidth);
  Column(out, "bounces", kBouncesWidth);
  Column(out, "first hit", kFirstHitWidth);
  TargetName(out, "target");
  Column(out, "hits", kHitsWidth);
  Column(out, "damage", kDamageWidth);
  out << "  kill\n";
}

}  // namespace

void WriteShotTable(std::ostream& out, const ShotTable& table, const std::vector<TargetState>& targets,
                    float time_per_frame) {
  if (table.shots.empty()) return;
  Heading(out);
  for (const ShotFacts& shot : table.shots) {
    std::ostringstream label;
    label << shot.number << " (frame " << shot.frame << ")";
    out << "    " << std::left << std::setw(kRowLabelWidth) << label.str() << std::right;
    if (!shot.made_beam) {
      out << "  made no beam\n";
      continue;
    }
    Column(out, shot.beams, kBeamsWidth);
    Column(out, shot.most_bounces, kBouncesWidth);
    Column(out, shot.first_hit_frame >= 0 ? Time(shot.first_hit_frame, time_per_frame) : "-", kFirstHitWidth);
    bool first = true;
    for (std::size_t t = 0; t < shot.targets.size() && t < targets.size(); ++t) {
      const ShotTargetFacts& hit = shot.targets[t];
      if (hit.hits == 0) continue;
      if (!first) out << "\n" << std::string(kTargetColumn, ' ');
      first = false;
      TargetName(out, TerminalText(TargetLabel(targets[t])));
      Column(out, hit.hits, kHitsWidth);
      Column(out, hit.damage, kDamageWidth);
      for (const ShotKill& kill : shot.kills) {
        if (kill.target == t)
          out << "  frame " << kill.frame << " (" << Time(kill.frame, time_per_frame) << ")";
      }
    }
    out << "\n";
  }
}

void WriteDamagePerSecond(std::ostream& out, const std::vector<TargetState>& targets,
                          const std::vector<int>& destroyed_in) {
  bool any = false;
  for (const TargetState& t : targets) any = any || t.id != 0;
  if (!any) return;
  out << "  damage per second     from each target's first hit to its destruction or the run's end\n";
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const TargetState& t = targets[i];
    if (t.id == 0) continue;
    out << "    " << std::left << std::setw(20) << TerminalText(TargetLabel(t)) << std::right;
    if (i < destroyed_in.size() && destroyed_in[i] == kDestroyedBeforeRun)
      out << "none: destroyed before the first frame\n";
    else
      out << t.damage_per_second << "\n";
  }
}

}  // namespace sandbox
