/*
 * Turns a sweep's variants into CSV or JSON text and writes it to a file. Both forms take their
 * figures from TableRows and a variant's rank from its position, so the variants must already be
 * in rank order. The CSV lines the variants up under the shared names from RowNames, with empty
 * cells where one has no value; the JSON gives a variant only its own rows. WriteTableFile picks
 * the form and puts its own message in place of a failed write's.
 */
#include "studies/sweep_table_files.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "formats/file_bytes.h"
#include "formats/json_text.h"
#include "studies/figure_number.h"

namespace sandbox {
namespace {

// Quotes a field only when a comma, a quote or a line break in it would upset the columns; a quote
// inside is doubled, so a"b becomes "a""b".
std::string Csv(const std::string& field) {
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A count as an integer, any other value rounded as the tables give it.
nlohmann::json JsonNumber(double value) {
  const double rounded = RoundedFigure(value);
  // Below 9.0e15 a double holds whole numbers exactly and the cast cannot overflow, so 20.0 is
  // written as 20. An infinity or NaN fails the first test and is never cast.
  if (std::abs(rounded) < 9.0e15 && rounded == std::floor(rounded)) return static_cast<std::int64_t>(rounded);
  return rounded;
}

}  // namespace

std::string SweepCsv(const std::vector<VariantRuns>& variants) {
  const std::vector<std::string> names = RowNames(variants);
  std::vector<std::vector<FigureRow>> rows;
  // One variant's partial row is enough to give the figure a runs column in the whole table, since
  // the header and every line need the same number of cells.
  std::vector<bool> partial(names.size(), false);
  for (const VariantRuns& variant : variants) {
    rows.push_back(TableRows(variant));
    for (std::size_t n = 0; n < names.size(); ++n) {
      if (const FigureRow* row = FindRow(rows.back(), names[n]); row != nullptr && row->partial)
        partial[n] = true;
    }
  }
  std::ostringstream text;
  text << "rank";
  // The header's keys are the first variant's; the other variants' values are placed by position,
  // so their settings must come in the same order.
  const std::vector<std::string> keys =
      variants.empty() ? std::vector<std::string>{} : variants.front().settings;
  for (const std::string& setting : keys) text << "," << Csv(SettingKey(setting));
  text << ",runs,seeds";
  for (std::size_t n = 0; n < names.size(); ++n) {
    for (const char* statistic : {" mean", " min", " max"}) text << "," << Csv(names[n] + statistic);
    if (partial[n]) text << "," << Csv(names[n] + " runs");
  }
  text << "\n";
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const VariantRuns& variant = variants[v];
    text << v + 1;
    for (std::size_t s = 0; s < keys.size(); ++s)
      text << "," << (s < variant.settings.size() ? Csv(SettingValue(variant.settings[s])) : "");
    text << "," << variant.runs.size() << "," << Csv(SeedsText(variant));
    for (std::size_t n = 0; n < names.size(); ++n) {
      const FigureRow* row = FindRow(rows[v], names[n]);
      if (row != nullptr && row->count > 0) {
        text << "," << FigureNumber(row->mean) << "," << FigureNumber(row->min) << ","
             << FigureNumber(row->max);
      } else {
        // Three empty cells: the row's default zeros would read as real results.
        text << ",,,";
      }
      if (partial[n]) text << "," << (row != nullptr ? row->count : 0);
    }
    text << "\n";
  }
  return text.str();
}

std::string SweepJson(const std::vector<VariantRuns>& variants) {
  nlohmann::json all = nlohmann::json::array();
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const VariantRuns& variant = variants[v];
    nlohmann::json figures = nlohmann::json::object();
    for (const FigureRow& row : TableRows(variant)) {
      nlohmann::json values = nlohmann::json::array();
      for (std::size_t i = 0; i < row.values.size(); ++i)
        values.push_back({{"seed", row.seeds[i]}, {"value", JsonNumber(row.values[i])}});
      nlohmann::json figure = {{"runs", row.count}, {"values", values}};
      // Without a value in any run the figure keeps runs 0 and an empty values array, but has no
      // mean, min or max.
      if (row.count > 0) {
        figure["mean"] = JsonNumber(row.mean);
        figure["min"] = JsonNumber(row.min);
        figure["max"] = JsonNumber(row.max);
      }
      figures[row.name] = figure;
    }
    nlohmann::json seeds = nlohmann::json::array();
    for (const RunFigures& run : variant.runs) seeds.push_back(run.seed);
    nlohmann::json entry = {
        {"rank", v + 1}, {"settings", variant.settings}, {"seeds", seeds}, {"figures", figures}};
    if (!variant.passed.empty()) entry["goals_passed"] = variant.passed;
    all.push_back(entry);
  }
  return JsonText(all, 2) + "\n";
}

bool WriteTableFile(const std::string& path, const std::string& format,
                    const std::vector<VariantRuns>& variants, std::string& error) {
  // Any format but "csv" gives JSON; an unknown name is not reported here.
  const std::string text = format == "csv" ? SweepCsv(variants) : SweepJson(variants);
  if (WriteFileBytes(path, text, error)) return true;
  error = path + ": cannot write the table";
  return false;
}

}  // namespace sandbox
