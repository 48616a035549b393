/*
 * Declares the run and target figures as two constant tables and hands them out as spans, or as
 * pointer lists sorted by swept place. Row order is what a walk of a table sees, while the swept
 * number alone orders the lists, so either can change without the other. The detail functions
 * write only what follows a value, and the text helpers turn labels into keys and padded columns.
 */
#include "run/figure_table.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "run/summary.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

constexpr int kLabelWidth = 22;

std::int64_t Count(std::size_t value) {
  return static_cast<std::int64_t>(value);
}

void FramesDetail(std::ostream& out, const SummaryInfo& info, const RunStats& stats) {
  // With no frames the range would end before it starts, so nothing is written.
  if (stats.frames_run <= 0) return;
  // A stream of its own keeps the caller's precision and flags out of the seconds: 60 frames of
  // 0.05 from frame 1 give "(1 to 60, 3 s)".
  std::ostringstream seconds;  // game time at the end of the frames run
  seconds << static_cast<double>(info.time_per_frame) * stats.frames_run << " s";
  out << " (" << stats.first_frame << " to " << stats.first_frame + stats.frames_run - 1 << ", "
      << seconds.str() << ")";
}

void ShotsDetail(std::ostream& out, const SummaryInfo&, const RunStats& stats) {
  if (stats.shots_failed > 0) out << " (" << stats.shots_failed << " more made no beam)";
}

void BouncesDetail(std::ostream& out, const SummaryInfo&, const RunStats&) {
  out << " (the most of any beam)";
}

void PeakDetail(std::ostream& out, const SummaryInfo& info, const RunStats& stats) {
  out << " (peak entities " << stats.peak_entities << ", cap " << info.entity_cap << ")";
}

// A read must return exactly std::int64_t to convert to the function pointer, which is what the
// spelled-out return types and Count ensure. By swept place the order is explosions, reflections,
// peak live beams, bounces. A row that ends early keeps Better::kNeither.
constexpr RunFigure kRunFigures[] = {
    {"frames run", [](const RunStats& s) -> std::int64_t { return s.frames_run; }, FramesDetail, false, 0},
    {"shots", [](const RunStats& s) { return s.shots; }, ShotsDetail, true, 0},
    {"beams by splitting", [](const RunStats& s) { return s.split_beams; }, nullptr, true, 0},
    {"reflections", [](const RunStats& s) { return s.reflections; }, nullptr, true, 2},
    {"bounces", [](const RunStats& s) { return s.most_bounces; }, BouncesDetail, true, 4, Better::kLess},
    {"explosions", [](const RunStats& s) { return s.explosions; }, nullptr, true, 1},
    {"damage messages", [](const RunStats& s) { return s.damage_messages; }, nullptr, true, 0},
    {"peak live beams", [](const RunStats& s) { return Count(s.peak_live_beams); }, PeakDetail, true, 3,
     Better::kLess},
    {"beams alive at end", [](const RunStats& s) { return Count(s.live_beams); }, nullptr, true, 0},
};

constexpr TargetFigure kTargetFigures[] = {
    {"damage", [](const TargetState& t) { return t.damage_taken; }, true, 1, Better::kMore},
    {"health", [](const TargetState& t) -> std::int64_t { return t.health; }, false, 0, Better::kLess},
    {"dps", [](const TargetState& t) { return t.damage_per_second; }, true, 2, Better::kMore},
    {"hits", [](const TargetState& t) -> std::int64_t { return t.hits; }, true, 0, Better::kMore},
    {"reflections", [](const TargetState& t) { return t.reflections; }, true, 0},
};

template <typename Figure>
std::vector<const Figure*> Swept(std::span<const Figure> table) {
  std::vector<const Figure*> swept;
  for (const Figure& figure : table) {
    if (figure.swept > 0) swept.push_back(&figure);
  }
  // std::sort may reorder equal elements, so the places within one table need to be distinct. The
  // pointers stay valid because the tables have static storage.
  std::sort(swept.begin(), swept.end(), [](const Figure* a, const Figure* b) { return a->swept < b->swept; });
  return swept;
}

}  // namespace

std::span<const RunFigure> RunFigureTable() {
  return kRunFigures;
}

std::span<const TargetFigure> TargetFigureTable() {
  return kTargetFigures;
}

std::vector<const RunFigure*> SweptRunFigures() {
  return Swept(RunFigureTable());
}

std::vector<const TargetFigure*> SweptTargetFigures() {
  return Swept(TargetFigureTable());
}

Better BetterFor(const TargetFigure& figure, TargetRole role) {
  if (role == TargetRole::kNeutral) return Better::kNeither;
  if (role == TargetRole::kFoe || figure.better == Better::kNeither) return figure.better;
  // Only a friend's target with a direction gets here: health, kLess for a foe, becomes kMore.
  return figure.better == Better::kMore ? Better::kLess : Better::kMore;
}

std::string FigureKey(std::string_view label) {
  std::string key(label);
  std::replace(key.begin(), key.end(), ' ', '_');
  return key;
}

std::string TargetFigureLabel(const TargetFigure& figure, const TargetState& target) {
  return std::string(figure.name) + " " + TargetLabel(target);
}

void WriteLabel(std::ostream& out, std::string_view label) {
  // setw pads but does not cut, so a label longer than kLabelWidth pushes its value to the right.
  // Right alignment is then set for whatever the caller writes next.
  out << "  " << std::left << std::setw(kLabelWidth) << label << std::right;
}

}  // namespace sandbox
