#include "studies/sweep_table_terminal.h"

#include <algorithm>

#include "run/figure_table.h"
#include "run/goal_verdicts.h"
#include "studies/figure_number.h"

namespace sandbox {
namespace {

constexpr const char* kGap = "  ";
constexpr const char* kPassRateRow = "goals pass rate";

struct Column {
  std::string head;
  bool left = false;               // text, not numbers
  std::vector<std::string> cells;  // per variant
  std::size_t Width() const {
    std::size_t width = head.size();
    for (const std::string& cell : cells) width = std::max(width, cell.size());
    return width;
  }
};

// "33.5 (30..37)"; "33" when every seed gave it; "in 3 of 4" added when some runs had none.
std::string Cell(const FigureRow* row, std::size_t runs) {
  if (row == nullptr || row->count == 0) return "-";
  std::string cell = FigureNumber(row->mean);
  if (row->min != row->max) cell += " (" + FigureNumber(row->min) + ".." + FigureNumber(row->max) + ")";
  // The mean covers only the runs that have a value, so a cell short of some runs says how many it
  // stands for.
  if (row->count != runs) cell += " in " + std::to_string(row->count) + " of " + std::to_string(runs);
  return cell;
}

// Each goal's runs passed: "kill 10/10, bounces 10/10, mirror 4/10".
std::string GoalsCell(const VariantRuns& variant) {
  if (variant.verdicts.empty()) return "-";
  return PassCounts(GoalsOverRuns(variant.verdicts));
}

// Below the table: what each goal's short name stands for, then each variant's failed goals with
// the seeds they failed on and the first one's cause.
void WriteGoalFailures(std::ostream& out, const std::vector<VariantRuns>& variants) {
  for (const VariantRuns& variant : variants) {
    if (variant.verdicts.empty()) continue;
    const std::string names = GoalNames(GoalsOverRuns(variant.verdicts));
    if (!names.empty()) out << "goals: " << names << "\n";
    break;
  }
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const std::vector<GoalRuns> goals = GoalsOverRuns(variants[v].verdicts);
    if (std::all_of(goals.begin(), goals.end(), [](const GoalRuns& g) { return g.failures.empty(); }))
      continue;
    out << "rank " << v + 1 << ":\n";
    WriteFailures(out, goals, "  ");
  }
}

void WriteNotShown(std::ostream& out, std::vector<std::string> rest, const std::string& rest_at);

// Row 0 is the heads and row r the variant at r - 1. A width must be no smaller than the cell's
// size, or the unsigned subtraction for the pad would wrap.
void WriteRow(std::ostream& out, const std::vector<Column>& columns, const std::vector<std::size_t>& widths,
              std::size_t row) {
  std::string line;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::string& text = row == 0 ? columns[c].head : columns[c].cells[row - 1];
    const std::string pad(widths[c] - text.size(), ' ');
    // Numbers are padded in front so that their ends line up. Text is padded behind, which can
    // leave spaces at the line's end to trim.
    line += (c == 0 ? "" : kGap) + (columns[c].left ? text + pad : pad + text);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << "\n";
}

}  // namespace

void WriteSweepTable(std::ostream& out, const std::vector<VariantRuns>& variants,
                     const std::string& rest_at) {
  if (variants.empty()) return;
  const VariantRuns& first = variants.front();
  out << (first.runs.size() == 1 ? "seed " : "seeds ") << SeedsText(first)
      << (first.runs.size() > 1 ? "; each figure: mean (min..max) over the seeds" : "") << "\n";

  // The columns that always show: the rank, the settings, the goals.
  std::vector<Column> columns;
  columns.push_back({"rank", false, {}});
  for (std::size_t v = 0; v < variants.size(); ++v) columns[0].cells.push_back(std::to_string(v + 1));
  for (std::size_t s = 0; s < first.settings.size(); ++s) {
    Column column{SettingKey(first.settings[s]), true, {}};
    for (const VariantRuns& variant : variants)
      column.cells.push_back(s < variant.settings.size() ? SettingValue(variant.settings[s]) : "");
    columns.push_back(column);
  }
  const bool goals =
      std::any_of(variants.begin(), variants.end(), [](const VariantRuns& v) { return !v.passed.empty(); });
  if (goals) {
    Column column{"goals (runs)", true, {}};
    for (const VariantRuns& variant : variants) column.cells.push_back(GoalsCell(variant));
    columns.push_back(column);
  }

  // Then the figures, in the table's order, as long as they fit.
  std::size_t width = 0;
  for (const Column& column : columns) width += (width == 0 ? 0 : 2) + column.Width();
  std::vector<std::vector<FigureRow>> rows;
  for (const VariantRuns& variant : variants) rows.push_back(TableRows(variant));
  std::vector<std::string> rest;
  // The run's figures, then each target's time destroyed (what a sweep is most often run to
  // find), then the targets' other figures: what does not fit is in the files.
  std::vector<std::string> names = RowNames(variants);
  const auto place = [](const std::string& name) {
    if (name.rfind("destroyed ", 0) == 0) return 1;
    for (const TargetFigure* figure : SweptTargetFigures()) {
      if (name.rfind(std::string(figure->name) + " ", 0) == 0) return 2;
    }
    return 0;
  };
  std::stable_sort(names.begin(), names.end(),
                   [&place](const std::string& a, const std::string& b) { return place(a) < place(b); });
  for (const std::string& name : names) {
    if (name == kPassRateRow) continue;  // the goals column
    Column column{name, false, {}};
    for (std::size_t v = 0; v < variants.size(); ++v)
      column.cells.push_back(Cell(FindRow(rows[v], name), variants[v].runs.size()));
    if (!rest.empty() || width + 2 + column.Width() > kTableWidth) {
      rest.push_back(name);
      continue;
    }
    width += 2 + column.Width();
    columns.push_back(column);
  }

  std::vector<std::size_t> widths;
  for (const Column& column : columns) widths.push_back(column.Width());
  for (std::size_t row = 0; row <= variants.size(); ++row) WriteRow(out, columns, widths, row);
  WriteNotShown(out, rest, rest_at);
  WriteGoalFailures(out, variants);
}

namespace {

void WriteNotShown(std::ostream& out, std::vector<std::string> rest, const std::string& rest_at) {
  if (rest.empty()) return;
  // The rest named in lines that fit too, the last saying where every figure is.
  rest.back() += ";";
  rest.push_back("every figure is in " +
                 (rest_at.empty() ? std::string("the file of --table csv|json FILE") : rest_at));
  std::string line = "not shown:";
  for (std::size_t r = 0; r < rest.size(); ++r) {
    const std::string word = rest[r] + (r + 2 < rest.size() ? "," : "");
    if (line.size() + 1 + word.size() > kTableWidth) {
      out << line << "\n";
      line.assign(1, ' ');
    }
    line += " " + word;
  }
  out << line << "\n";
}

}  // namespace

}  // namespace sandbox
