/*
 * Builds the sweep's page by turning the variants' rows, the goals' limits and the command lines
 * into JSON and embedding it in one file with the page's style and script. SweepPageData does the
 * gathering and WriteSweepPage the writing. The variants have to be ranked already, since the
 * position in the list is the rank written out. Goals and table rows are tied together by the
 * row's name alone, so the names made here must match those of TableRows.
 */
#include "studies/sweep_page.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "formats/file_bytes.h"
#include "formats/json_text.h"
#include "report/report_writer.h"
#include "report/sweep_page_texts.h"
#include "run/figure_table.h"
#include "run/goals.h"
#include "studies/figure_number.h"
#include "studies/find_report.h"

namespace sandbox {
namespace {

using Json = nlohmann::json;

// The figure of the sweep's table a goal sets a limit on, and the limit; false for a goal that
// sets none (destroyed, survives).
bool GoalLimit(const std::string& text, std::string& figure, double& limit) {
  // A result that tests true from ParseGoal means the text could not be read as a goal.
  Goal goal;
  if (ParseGoal(text, goal)) return false;
  limit = goal.bound;
  if (goal.kind == GoalKind::kDestroyedBy) {
    // Must be spelled as TableRows spells its row, for example "destroyed crate (s)".
    figure = "destroyed " + goal.target + " (s)";
    return true;
  }
  if (goal.kind != GoalKind::kCompare) return false;
  if (goal.run_figure != nullptr)
    figure = goal.run_figure->label;
  else if (goal.target_figure != nullptr)
    figure = std::string(goal.target_figure->name) + " " + goal.target;
  else
    return false;
  return true;
}

}  // namespace

// Arguments, settings and seeds each pass through ShellWord, so a value with a space stays one
// word. A setting damage=10 with seeds 1..3 adds --set damage=10 --seeds 1..3.
std::string VariantCommand(const VariantRuns& variant, const SweepPageFacts& facts) {
  std::string line = "laser-sandbox";
  for (const std::string& arg : facts.command) line.append(" ").append(ShellWord(arg));
  for (const std::string& setting : variant.settings) line.append(" --set ").append(ShellWord(setting));
  if (!facts.seeds.empty()) line.append(" --seeds ").append(ShellWord(facts.seeds));
  return line;
}

std::string SweepPageData(const std::vector<VariantRuns>& variants, const SweepPageFacts& facts) {
  Json keys = Json::array();
  if (!variants.empty()) {
    // The first variant speaks for the others: variants are a product of the same sweeps, so they
    // share their keys.
    for (const std::string& setting : variants.front().settings) keys.push_back(SettingKey(setting));
  }
  Json list = Json::array();
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const VariantRuns& variant = variants[v];
    Json values = Json::object();
    for (const std::string& setting : variant.settings) values[SettingKey(setting)] = SettingValue(setting);
    Json figures = Json::object();
    for (const FigureRow& row : TableRows(variant)) {
      // A row without values has its mean, min and max at the default, so they go out as null
      // rather than as a measured number.
      if (row.count == 0) {
        figures[row.name] = {{"mean", nullptr}, {"min", nullptr}, {"max", nullptr}, {"runs", 0}};
        continue;
      }
      figures[row.name] = {{"mean", FigureNumber(row.mean)},
                           {"min", FigureNumber(row.min)},
                           {"max", FigureNumber(row.max)},
                           {"runs", row.count}};
    }
    list.push_back({{"rank", v + 1},
                    {"values", std::move(values)},
                    {"command", VariantCommand(variant, facts)},
                    {"figures", std::move(figures)}});
  }
  Json goals = Json::array();
  for (const std::string& text : facts.goals) {
    std::string figure;
    double limit = 0;
    // Goals without a limit to draw are left out of the list.
    if (GoalLimit(text, figure, limit))
      goals.push_back({{"text", text}, {"figure", figure}, {"limit", limit}});
  }
  return JsonText({{"keys", std::move(keys)},
                   {"figures", RowNames(variants)},
                   {"variants", std::move(list)},
                   {"goals", std::move(goals)},
                   {"seeds", facts.seeds},
                   {"runs", facts.runs}});
}

bool WriteSweepPage(const std::string& path, const std::vector<VariantRuns>& variants,
                    const SweepPageFacts& facts, std::string& error) {
  return WriteFileBytes(
      path, PageWithData(kSweepPage, kSweepStyle, SweepPageData(variants, facts), kSweepScript), error);
}

}  // namespace sandbox
